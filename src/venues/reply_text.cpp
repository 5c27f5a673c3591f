#include "venues/reply_text.hpp"

#include <array>
#include <utility>

#include "transport/http_client.hpp"

namespace dudovevo {

namespace {

// Code points other than ASCII that count as white space.
constexpr std::array<char32_t, 19> kWideSpaces = {0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
                                                  0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A,
                                                  0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// The code point at `text`'s start and its length in bytes; a malformed sequence gives 0xFFFD.
std::pair<char32_t, std::size_t> decode_at(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t n = utf8_length(lead);
    if (n == 1 || n > text.size()) return {lead < 0x80 ? lead : 0xFFFD, 1};
    char32_t cp = lead & (0xFF >> (n + 1));
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return {0xFFFD, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, n};
}

bool is_space(char32_t cp) {
    if (cp == ' ' || (cp >= 0x09 && cp <= 0x0D)) return true;
    for (char32_t w : kWideSpaces) {
        if (w == cp) return true;
    }
    return false;
}

// The byte length of the white space that ends `text`, read backwards over whole sequences.
std::size_t trailing_space(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const auto [cp, n] = decode_at(text.substr(start, end - start));
        if (n != end - start || !is_space(cp)) break;
        end = start;
    }
    return text.size() - end;
}

}  // namespace

std::string status_line_text(int status) {
    std::string text = status_text(status);
    if (text == std::to_string(status)) text += " <unknown status code>";
    return text;
}

std::string first_utf8_chars(std::string_view text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        if (chars == count) return std::string(text.substr(0, i));
        ++chars;
    }
    return std::string(text);
}

std::string http_error_text(int status, std::string_view body, std::size_t max_chars) {
    return "HTTP " + status_line_text(status) + ": " + first_utf8_chars(body, max_chars);
}

std::string trim_key_text(std::string_view text) {
    while (!text.empty()) {
        const auto [cp, n] = decode_at(text);
        if (!is_space(cp)) break;
        text.remove_prefix(n);
    }
    text.remove_suffix(trailing_space(text));
    return std::string(text);
}

}  // namespace dudovevo
