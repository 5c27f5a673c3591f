#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::bitunix {

// Sign-in with the server seconds as a number and a fresh nonce, then orders and positions.
PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms,
                                      std::string_view nonce);
// The ping of one tick, carrying the local seconds.
std::string private_ping(std::int64_t local_ms);
}  // namespace dudovevo::bitunix
