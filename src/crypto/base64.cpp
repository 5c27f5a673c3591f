/*
 * Encodes bytes as base64 through OpenSSL and decodes it by hand. The URL-safe form is the
 * standard encoding with two digits swapped and the padding removed, and the decoder takes both
 * forms, so it reads back what either encoder writes.
 */
#include "crypto/base64.hpp"

#include <openssl/evp.h>

namespace dudovevo {

std::string encode_base64(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return {};
    // Four digits for each started group of three bytes, plus one for the terminating NUL that
    // EVP_EncodeBlock writes: 4 bytes need 4 * 2 + 1 = 9. The call returns 8, and the resize below
    // drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    // The length is passed as an int, so the input must not be longer than an int can hold.
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

std::string encode_base64(std::string_view bytes) { return encode_base64(as_bytes(bytes)); }

std::string base64_url_safe(std::span<const std::uint8_t> bytes) {
    std::string out = encode_base64(bytes);
    for (char& c : out) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

std::string base64_url_safe(std::string_view bytes) { return base64_url_safe(as_bytes(bytes)); }

Bytes decode_base64_lenient(std::string_view text) {
    auto value_of = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t group = 0;
    int count = 0;
    for (char c : text) {
        const int v = value_of(c);
        // Padding is skipped here like line breaks and spaces; the count of leftover digits alone
        // decides how the text ends.
        if (v < 0) continue;
        group = (group << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            // Four digits make 24 bits, and each cast keeps the low 8 of the shifted value.
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // A lone last digit holds only 6 bits; it still gives one byte, with two zero bits below.
    if (count == 1) {
        out.push_back(static_cast<std::uint8_t>(group << 2));
    } else if (count == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (count == 3) {
        // Three digits hold 18 bits, of which the low 2 are dropped: "TWE=" gives 79236, then 77
        // and 97, which is "Ma".
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

}  // namespace dudovevo
