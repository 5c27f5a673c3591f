#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::bitunix {

// `nonce` is a fresh client id.
Result<SignedRequest> sign(const SigningKeys& keys, const SignInput& in, const std::string& nonce);

}  // namespace dudovevo::bitunix
