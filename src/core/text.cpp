/*
 * Trims, converts and checks text by hand at the byte level, holding no state between calls. Two
 * UTF-8 readers serve different callers. Trimming decodes whole code points with decode_at and
 * compares them with the white space table, forwards from the front and through trailing_space
 * from the back. The lossy copy and the validity check both walk the bytes with read_sequence,
 * which applies the strict range rules, so the two agree on what is broken.
 */
#include "core/text.hpp"

#include <array>
#include <utility>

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
    // A continuation byte or a lead from 0xF8 up counts as one byte; decode_at turns it into
    // 0xFFFD because it is not ASCII.
    return 1;
}

// The code point at `text`'s start and its length in bytes; a malformed sequence gives 0xFFFD.
std::pair<char32_t, std::size_t> decode_at(std::string_view text) {
    // `text` must not be empty: the first byte is read unchecked.
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t n = utf8_length(lead);
    // A sequence cut off by the end of the text is malformed too. The length is then 1, so a
    // caller that steps by it stays inside the text.
    if (n == 1 || n > text.size()) return {lead < 0x80 ? lead : 0xFFFD, 1};
    // Keeps the payload bits of the lead: for n = 3 the mask is 0xFF >> 4 = 0x0F. E3 80 80 gives
    // 3, then 0xC0, then 0x3000, the ideographic space.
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
        // Steps back over continuation bytes to the lead, taking in at most four bytes, the
        // longest sequence there is.
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        const auto [cp, n] = decode_at(text.substr(start, end - start));
        // The sequence must fill the span exactly. In a space followed by a stray 0x80 the span is
        // two bytes but the space decodes as one, so trimming stops and both stay.
        if (n != end - start || !is_space(cp)) break;
        end = start;
    }
    return text.size() - end;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// How the bytes at the start of `s` read: one whole sequence of `length` bytes, or a broken one made
// of its lead byte and the continuation bytes that fitted (at least one byte).
struct Sequence {
    std::size_t length;
    bool valid;
};

Sequence read_sequence(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return {1, true};
    std::size_t tail = 0;
    // These bounds apply to the first continuation byte only; later ones take the full 80..BF.
    // Narrowing them is what refuses overlong forms: E0 80 fails because E0 needs at least A0
    // next.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        tail = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        tail = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        tail = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k <= tail; ++k) {
        if (k >= s.size()) return {k, false};
        const auto c = static_cast<unsigned char>(s[k]);
        // The byte that does not fit is not counted, so the next read starts on it: E2 82 41 gives
        // {2, false} and the 41 survives as "A".
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return {k, false};
    }
    return {tail + 1, true};
}

}  // namespace

std::string underscore_to_dash(std::string_view symbol) {
    // Only the first "_" splits: "A_B_C" becomes "B_C-A".
    auto cut = symbol.find('_');
    if (cut == std::string_view::npos) return std::string(symbol);
    std::string out(symbol.substr(cut + 1));
    out += '-';
    out += symbol.substr(0, cut);
    return out;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Sequence seq = read_sequence(bytes.substr(i));
        if (seq.valid) {
            out += bytes.substr(i, seq.length);
        } else {
            out += kReplacement;
        }
        // The length is at least 1 for broken input as well, which is what makes this loop end.
        i += seq.length;
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Sequence seq = read_sequence(bytes.substr(i));
        if (!seq.valid) return false;
        i += seq.length;
    }
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_host_name(std::string_view text) {
    const auto alnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (text.empty() || !alnum(text.front())) return false;
    // Plain ASCII ranges keep the result independent of the locale. A colon is refused, so
    // "host:443" fails as a whole.
    for (char c : text) {
        if (!alnum(c) && c != '-' && c != '.') return false;
    }
    return true;
}

std::string_view trim_white_space(std::string_view text) {
    while (!text.empty()) {
        const auto [cp, n] = decode_at(text);
        if (!is_space(cp)) break;
        text.remove_prefix(n);
    }
    // The front loop has already run, so text made only of white space is empty here and nothing
    // more is removed.
    text.remove_suffix(trailing_space(text));
    return text;
}

}  // namespace dudovevo
