#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// Decompresses gzip data (one member, or several back to back as RFC 1952 allows). Fails on bytes that
// do not start with a gzip header, on corrupt or truncated data, and once the output would exceed
// `max_output` bytes, so a small hostile body cannot expand into gigabytes.
Result<std::string> gunzip(std::string_view compressed, std::size_t max_output);

// One compressed binary WebSocket frame as text: nothing when it is not gzip, is corrupt, would
// decode to more than a whole message may hold, or is not UTF-8.
std::optional<std::string> gunzip_frame(std::string_view bytes);

}  // namespace dudovevo
