/*
 * Turns bytes into lower-case hex, two digits per byte with the high half first, so the byte 10
 * becomes "0a". The text overload and the prefixed form both go through the span version.
 */
#include "crypto/hex.hpp"

#include "crypto/bytes.hpp"

namespace dudovevo {

std::string to_hex_lower(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0f];
    }
    return out;
}

std::string to_hex_lower(std::string_view bytes) { return to_hex_lower(as_bytes(bytes)); }

std::string prefixed_hex(std::span<const std::uint8_t> bytes) { return "0x" + to_hex_lower(bytes); }

}  // namespace dudovevo
