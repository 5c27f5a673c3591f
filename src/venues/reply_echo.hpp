#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "transport/http_client.hpp"

namespace dudovevo {

// The reply as the debug echo shows it: members that carry a token, key or signature, and the given
// secrets wherever they appear, are masked.
std::string masked_reply_body(std::string_view body, std::initializer_list<std::string_view> secrets);

// When DEZODA_DEBUG is set (to anything, even the empty text): "[label] HTTP <status line>: " and the
// first 400 characters of the masked body, one line on standard error.
void echo_venue_reply(std::string_view label, const HttpResponse& reply,
                      std::initializer_list<std::string_view> secrets);

}  // namespace dudovevo
