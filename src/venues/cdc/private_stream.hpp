#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::cdc {

// Sign-in and order and position subscription, both with the nonce `server_ms`; no keep-alive.
PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms);
}  // namespace dudovevo::cdc
