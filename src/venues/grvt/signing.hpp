#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::grvt {

// `account_id` is the one the last login gave.
Result<SignedRequest> sign(const SignInput& in, std::string account_id);

}  // namespace dudovevo::grvt
