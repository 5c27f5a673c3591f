#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::okx {

// Sign-in with the server seconds as text, then orders and positions of the swaps.
PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms);
inline constexpr std::string_view kPrivatePing = "ping";
}  // namespace dudovevo::okx
