#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::mexc {

// Sign-in only: the account channels come without a subscription.
PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms);
std::string private_ping();
}  // namespace dudovevo::mexc
