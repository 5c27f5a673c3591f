#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::gate {

// The signed subscription of one futures channel at the server seconds, for the stored user id.
std::string gate_private_subscribe_message(const SigningKeys& keys, std::int64_t server_s,
                                           std::string_view user_id, std::string_view channel);
// Both subscriptions (orders, then positions), signed at the same second.
PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t server_ms,
                                      std::string_view user_id);
// The ping of one tick, carrying the local seconds.
std::string private_ping(std::int64_t local_ms);
}  // namespace dudovevo::gate
