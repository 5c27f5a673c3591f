#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::bitfinex {

// `nonce` is the session's next nonce.
Result<SignedRequest> sign(const SigningKeys& keys, const SignInput& in, std::int64_t nonce);

}  // namespace dudovevo::bitfinex
