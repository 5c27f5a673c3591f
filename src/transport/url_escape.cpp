/*
 * Percent-encodes text for URLs in two strengths. escape serves whole queries and paths, keeping
 * legal characters and finished escapes, while escape_url_value serves single values and keeps
 * only unreserved characters. Both write the replaced bytes through append_escaped.
 */
#include "transport/url_escape.hpp"

#include <cstdint>
#include <string_view>

namespace dudovevo {
namespace {

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// RFC 3986: unreserved, sub-delims, ':', '@', '/' and '?' may stand raw in a path or a query.
bool may_stay_raw(char c, bool plus_is_blank) {
    static constexpr std::string_view kMarks = "-._~!$&'()*,;=:@/?";
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    if (c == '+') return !plus_is_blank;
    // '%' is not among the marks, so a bare one gets escaped unless escape recognises a finished
    // "%XX".
    return kMarks.find(c) != std::string_view::npos;
}

void append_escaped(std::string& out, char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Made unsigned before the shift, since a negative char would give a negative index. 0xD0
    // becomes "%D0".
    const auto byte = static_cast<std::uint8_t>(c);
    out.push_back('%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0f]);
}

bool is_unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string escape(std::string_view text, bool plus_is_blank) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The bound keeps both look-ahead reads inside the text: "100%" becomes "100%25". After a
        // kept '%', its two digits pass as ordinary characters in the next rounds.
        const bool escape_already =
            c == '%' && i + 2 < text.size() && is_hex_digit(text[i + 1]) && is_hex_digit(text[i + 2]);
        if (escape_already || may_stay_raw(c, plus_is_blank)) {
            out.push_back(c);
            continue;
        }
        append_escaped(out, c);
    }
    return out;
}

}  // namespace

// '+' is escaped here, so "a+b" becomes "a%2Bb"; escape_path_text leaves it alone.
std::string escape_query_text(std::string_view query) { return escape(query, true); }

std::string escape_path_text(std::string_view path) { return escape(path, false); }

std::string escape_url_value(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (is_unreserved(c)) {
            out.push_back(c);
        } else {
            append_escaped(out, c);
        }
    }
    return out;
}

}  // namespace dudovevo
