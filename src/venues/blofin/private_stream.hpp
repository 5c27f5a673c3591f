#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::blofin {

// Sign-in with the server ms as text and a fresh nonce, then orders and positions.
PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms,
                                      std::string_view nonce);
inline constexpr std::string_view kPrivatePing = "ping";
}  // namespace dudovevo::blofin
