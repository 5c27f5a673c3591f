#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "transport/http_client.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::bingx {

// The listen-key request, signed by the API key header alone.
HttpRequest listen_key_request(std::string_view api_key);
// The stream of the key in the reply; a status outside 2xx is "HTTP {}: {}", a reply without a key
// "no listenKey".
Result<PrivateStreamPlan> private_stream_plan(const HttpResponse& reply);
}  // namespace dudovevo::bingx
