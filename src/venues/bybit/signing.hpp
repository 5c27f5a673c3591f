#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "transport/http_client.hpp"

namespace dudovevo::bybit {

// timestamp, key, receive window and payload run together.
std::string sign_text(std::string_view timestamp, std::string_view api_key, std::string_view payload);

// The request at `timestamp_ms`: a POST carries the payload as its JSON body, a GET puts it after "?".
HttpRequest signed_http_request(std::string_view api_key, std::string_view api_secret, std::string_view path,
                                std::string_view payload, bool post, std::int64_t timestamp_ms);

}  // namespace dudovevo::bybit
