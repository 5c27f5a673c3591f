#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::bitfinex {

// Sign-in only, with `nonce` (the session nonce times 1000); account channel 0 follows.
PrivateStreamPlan private_stream_plan(const SigningKeys& keys, std::int64_t nonce);
std::string private_ping();
}  // namespace dudovevo::bitfinex
