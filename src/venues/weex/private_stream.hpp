#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::weex {

// Signed handshake headers at the server ms, then orders and positions; no keep-alive.
PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms);
}  // namespace dudovevo::weex
