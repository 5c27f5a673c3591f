#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "crypto/bytes.hpp"

namespace dudovevo {

std::string encode_base64(std::span<const std::uint8_t> bytes);
std::string encode_base64(std::string_view bytes);
std::string base64_url_safe(std::span<const std::uint8_t> bytes);
std::string base64_url_safe(std::string_view bytes);
// Skips every byte that is no base64 digit of either alphabet; never fails.
Bytes decode_base64_lenient(std::string_view text);

}  // namespace dudovevo
