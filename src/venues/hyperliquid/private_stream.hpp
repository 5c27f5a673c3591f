#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::hyperliquid {

// Order updates and fills of the wallet in the API key field; no sign-in.
PrivateStreamPlan private_stream_plan(const SigningKeys& keys);
std::string private_ping();
}  // namespace dudovevo::hyperliquid
