#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dudovevo {

// "HTTP 400 Bad Request: <body>" with at most `max_chars` UTF-8 characters of the body; a code
// without a standard phrase reads "<unknown status code>".
std::string http_error_text(int status, std::string_view body, std::size_t max_chars);

// Server clock minus local clock from a time reply sent between the local readings t0 and t1: the
// reply must be a JSON object whose `member` is an integer that fits 64 bits; none otherwise.
std::optional<std::int64_t> server_time_offset_from(std::string_view body, std::string_view member,
                                                    std::int64_t t0, std::int64_t t1);

// Key texts as pasted: white space (Unicode's too) removed at both ends.
std::string trim_key_text(std::string_view text);

}  // namespace dudovevo
