#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::upbit {

// What tells UpBit and Bithumb apart: the host, and whether the token carries the time stamp.
struct Flavour {
    Endpoint base;
    bool stamped;
};
inline constexpr Flavour kUpbit{Endpoint::UpbitRest, false};
inline constexpr Flavour kBithumb{Endpoint::BithumbRest, true};

// `nonce_hex` is a fresh client id (32 hex digits), written in the token as a UUID.
Result<SignedRequest> sign(const SigningKeys& keys, const SignInput& in, std::string_view nonce_hex,
                           Flavour flavour);

}  // namespace dudovevo::upbit
