#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::kucoin {

// `base`: the futures or the spot REST host.
Result<SignedRequest> sign(const SigningKeys& keys, const SignInput& in, Endpoint base);

}  // namespace dudovevo::kucoin
