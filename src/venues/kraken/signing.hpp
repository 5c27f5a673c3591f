/*
 * Declares the signing of futures and spot requests. Each call needs a fresh nonce, since the
 * venue refuses one that does not grow.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::kraken {

// `nonce` is the session's next nonce.
Result<SignedRequest> sign_futures(const SigningKeys& keys, const SignInput& in, std::int64_t nonce);
Result<SignedRequest> sign_spot(const SigningKeys& keys, const SignInput& in, std::int64_t nonce);

}  // namespace dudovevo::kraken
