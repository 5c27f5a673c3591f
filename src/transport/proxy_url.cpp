/*
 * Turns a line of proxy text into its parts and writes a proxy record back as a URL.
 * parse_proxy_url trims the text, takes off the scheme and closing slashes, and then decides by
 * '@' and by the number of colon-separated pieces which form it has. The helpers pass views into
 * the caller's text, and strings are copied only into the result. Reading does not decode percent
 * escapes while writing adds them, so a password with special characters does not come back
 * unchanged from a round trip.
 */
#include "transport/proxy_url.hpp"

#include <vector>

#include "transport/url_escape.hpp"

namespace dudovevo {

namespace {

// The length of the Unicode white-space character at the start of `s` (UTF-8), or 0.
std::size_t leading_space(std::string_view s) {
    if (s.empty()) return 0;
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (b(0) == ' ' || (b(0) >= 0x09 && b(0) <= 0x0D)) return 1;
    if (s.size() >= 2 && b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
    // From here on three bytes are needed; without this test b(2) could read past the end.
    if (s.size() < 3) return 0;
    if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
    if (b(0) == 0xE2 && b(1) == 0x80) {                          // U+2000..200A, U+2028, U+2029, U+202F
        const unsigned c = b(2);
        return (c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF ? 3 : 0;
    }
    if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
    if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

// The length of the Unicode white-space character at the end of `s`, or 0.
std::size_t trailing_space(std::string_view s) {
    // Tries the last one, two and three bytes. The match must fill the whole suffix: for a text
    // ending in " ab" the three-byte try finds a space of length 1, which is not at the end and
    // does not count.
    for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n) {
        if (leading_space(s.substr(s.size() - n)) == n) return n;
    }
    return 0;
}

std::string_view trim_unicode_space(std::string_view s) {
    while (std::size_t n = leading_space(s)) s.remove_prefix(n);
    while (std::size_t n = trailing_space(s)) s.remove_suffix(n);
    return s;
}

// An optional '+', then decimal digits only, at most 65535.
std::optional<std::uint16_t> parse_port(std::string_view s) {
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit, so value stays below 655360 and cannot wrap however long the
        // text is.
        if (value > 65535) return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// Keeps empty pieces, so n separators give n + 1 pieces: "a::b" becomes "a", "" and "b". The
// result has at least one piece, and the pieces point into s.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> pieces;
    for (;;) {
        auto at = s.find(sep);
        pieces.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        s.remove_prefix(at + 1);
    }
}

// Shortens s only on a match, so a chain of calls can try one prefix after another on the same
// text.
bool strip_prefix(std::string_view& s, std::string_view prefix) {
    if (!s.starts_with(prefix)) return false;
    s.remove_prefix(prefix.size());
    return true;
}

}  // namespace

std::optional<ProxyUrlParts> parse_proxy_url(std::string_view text) {
    std::string_view s = trim_unicode_space(text);
    ProxyUrlParts parts;
    if (strip_prefix(s, "socks5://") || strip_prefix(s, "socks5h://")) {
        parts.kind = ProxyKind::Socks5;
    } else if (strip_prefix(s, "http://") || strip_prefix(s, "https://")) {
        parts.kind = ProxyKind::Http;
    }
    while (s.ends_with('/')) s.remove_suffix(1);

    // The last '@': a password may hold one, a host cannot.
    std::optional<std::string_view> user_part;
    std::string_view address = s;
    if (auto at = s.rfind('@'); at != std::string_view::npos) {
        // In "u:p@ss@h:80" the user part is "u:p@ss" and the address "h:80".
        user_part = s.substr(0, at);
        address = s.substr(at + 1);
    }
    const auto pieces = split(address, ':');
    if (user_part) {
        // Splitting at each colon also turns away an IPv6 address, which yields more than two
        // pieces.
        if (pieces.size() != 2) return std::nullopt;
        // The first colon ends the user, so a password may contain more of them. Without a colon
        // the whole part is the user and the password stays empty.
        auto colon = user_part->find(':');
        parts.user = std::string(user_part->substr(0, colon));
        if (colon != std::string_view::npos) parts.password = std::string(user_part->substr(colon + 1));
    } else if (pieces.size() == 4) {
        parts.user = std::string(pieces[2]);
        parts.password = std::string(pieces[3]);
    } else if (pieces.size() != 2) {
        return std::nullopt;
    }
    // Two or four pieces are left at this point, so index 1 exists.
    auto port = parse_port(pieces[1]);
    if (!port || pieces[0].empty()) return std::nullopt;
    parts.port = *port;
    parts.host = std::string(pieces[0]);
    return parts;
}

// Escapes '%' too: a password typed as "%41" becomes "%2541" and decodes back to what was typed.
std::string percent_encode_userinfo(std::string_view text) { return escape_url_value(text); }

std::string proxy_url_for(const ProxyRecord& record) {
    std::string url;
    switch (record.kind) {
        case ProxyKind::Http: url = "http://"; break;
        case ProxyKind::Socks5: url = "socks5h://"; break;
    }
    // A password without a user is not sent.
    if (!record.user.empty()) {
        // Encoding keeps the separators unambiguous: "p@s:s" is written as "p%40s%3As" and cannot
        // end the user part early.
        url += percent_encode_userinfo(record.user);
        url += ':';
        url += percent_encode_userinfo(record.password);
        url += '@';
    }
    url += record.host;
    url += ':';
    url += std::to_string(record.port);
    return url;
}

}  // namespace dudovevo
