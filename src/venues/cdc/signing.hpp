#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::cdc {

// `id` is the session's next request id.
Result<SignedRequest> sign(const SigningKeys& keys, const SignInput& in, std::uint64_t id);

}  // namespace dudovevo::cdc
