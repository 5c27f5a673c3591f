/*
 * Declares the two request signers, one per XT address, which return a request carrying its
 * validate headers.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::xt {

Result<SignedRequest> sign_futures(const SigningKeys& keys, const SignInput& in);
Result<SignedRequest> sign_spot(const SigningKeys& keys, const SignInput& in);

}  // namespace dudovevo::xt
