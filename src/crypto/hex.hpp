#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dudovevo {

std::string to_hex_lower(std::span<const std::uint8_t> bytes);
std::string to_hex_lower(std::string_view bytes);

// "0x" and the lower-case hex digits: how signatures, words and addresses travel in JSON.
std::string prefixed_hex(std::span<const std::uint8_t> bytes);

}  // namespace dudovevo
