#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "transport/http_client.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::binance {

// The COIN-M listen-key request: POST creates the key, PUT keeps it alive.
HttpRequest coinm_listen_key_request(std::string_view api_key, std::string_view method);
// The user stream of the key in the reply, kept alive every 1800 s; "no listenKey" without one.
Result<PrivateStreamPlan> coinm_private_stream_plan(const HttpResponse& reply);
}  // namespace dudovevo::binance
