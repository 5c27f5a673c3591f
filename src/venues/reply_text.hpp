#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dudovevo {

// "200 OK", or "599 <unknown status code>" for a code without a standard phrase, as the error texts write it.
std::string status_line_text(int status);
// The first `count` characters of UTF-8 text, never cut inside a character.
std::string first_utf8_chars(std::string_view text, std::size_t count);

// "HTTP 400 Bad Request: <body>" with at most `max_chars` UTF-8 characters of the body; a code
// without a standard phrase reads "<unknown status code>".
std::string http_error_text(int status, std::string_view body, std::size_t max_chars);

// Key texts as pasted: white space (Unicode's too) removed at both ends.
std::string trim_key_text(std::string_view text);

}  // namespace dudovevo
