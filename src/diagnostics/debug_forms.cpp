/*
 * Turns text and numbers into the exact strings the console modes print. Text is first made valid
 * UTF-8, then walked one character at a time and escaped where needed. Shortest-form numbers start
 * from to_chars in scientific form, and two helpers rearrange its digits into a fixed or an
 * exponent layout. Padding counts characters instead of bytes, so columns holding Cyrillic text
 * still line up. No state is kept between calls.
 */
#include "diagnostics/debug_forms.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "core/text.hpp"

namespace dudovevo {

namespace {

// The length of the sequence a lead byte starts, in text that is valid UTF-8.
std::size_t sequence_length(unsigned char lead) {
    // The thresholds hold for lead bytes only: a continuation byte such as 0x96 would pass for the
    // start of a two-byte sequence.
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// `n` must come from sequence_length, and `s` must hold that many bytes; neither is checked here.
// The marker bits are masked off and each following byte adds six bits: 0xD0 0x96 gives (0x10 <<
// 6) | 0x16 = 0x416.
char32_t decode(std::string_view s, std::size_t n) {
    // The step through unsigned char matters where char is signed: a byte from 0x80 up would
    // otherwise sign-extend and fill the high bits of the result.
    const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k])); };
    switch (n) {
        case 1: return b(0);
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

// Control, format, separator and private-use characters: the ones a terminal would not show as such.
bool is_printable(char32_t c) {
    struct Range {
        char32_t first;
        char32_t last;
    };
    // Both ends of a range are included, so a single character is written with the same value
    // twice.
    constexpr std::array<Range, 16> kHidden = {{
        {0x00, 0x1F},
        {0x7F, 0x9F},
        {0xAD, 0xAD},
        {0x600, 0x605},
        {0x61C, 0x61C},
        {0x6DD, 0x6DD},
        {0x70F, 0x70F},
        {0x180E, 0x180E},
        {0x200B, 0x200F},
        {0x2028, 0x202E},
        {0x2060, 0x206F},
        {0xE000, 0xF8FF},
        {0xFEFF, 0xFEFF},
        {0xFFF9, 0xFFFB},
        {0xE0000, 0xE007F},
        {0xF0000, 0x10FFFF},
    }};
    return std::none_of(kHidden.begin(), kHidden.end(),
                        [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// NaN and the infinities in the printed spelling, or none for a finite value.
std::optional<std::string> non_finite(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    return std::nullopt;
}

constexpr std::size_t kNumberBuffer = 64;

// The shortest digits that read back, laid out without an exponent. to_chars in fixed form writes
// the exact value of a large double instead: 2^64 as 18446744073709551616, not 18446744073709552000.
std::string shortest_fixed(double x) {
    std::array<char, kNumberBuffer> buf;
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific);
    if (ec != std::errc()) return {};
    std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
    std::string out;
    if (text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    // Scientific form always contains an 'e', followed by a sign and at least two digits, so both
    // parts can be cut without a further check.
    const std::size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e)) {
        if (c != '.') digits += c;
    }
    // The exponent decides where the point goes. 0.001 arrives as "1e-03", so exponent -3 puts two
    // zeros between "0." and the digit.
    int exponent = 0;
    std::string_view exponent_text = text.substr(e + 1);
    // from_chars reads a minus sign but not a plus; with the plus left in, the parse would fail
    // and the exponent would stay 0.
    if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    // The digits are d.ddd × 10^exponent: the point goes after digit exponent + 1.
    if (exponent < 0) return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    // With exponent 4 the whole part has 5 digits: "65" is filled up with zeros to 65000, while
    // "650001" is split into 65000.1.
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (whole >= digits.size()) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

// "2.5e-05" and "1e+16" as "2.5e-5" and "1e16".
std::string shortest_exponent(double x) {
    std::array<char, kNumberBuffer> buf;
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific);
    if (ec != std::errc()) return {};
    const std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
    const std::size_t e = text.find('e');
    // For 2.5e-05 this is "-05": the sign moves into `negative` and the leading zero is dropped.
    // The last digit is kept even when it is 0.
    std::string_view exponent = text.substr(e + 1);
    const bool negative = exponent.front() == '-';
    if (exponent.front() == '-' || exponent.front() == '+') exponent.remove_prefix(1);
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    return std::string(text.substr(0, e)) + (negative ? "e-" : "e") + std::string(exponent);
}

// The comparison comes before the subtraction because the sizes are unsigned: a text wider than
// the field would wrap round to a huge count instead of giving no blanks.
std::string padding(std::string_view text, std::size_t width) {
    const std::size_t have = char_count(text);
    return std::string(have < width ? width - have : 0, ' ');
}

}  // namespace

std::string debug_text(std::string_view raw) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Decoding below trusts lead bytes and reads ahead without bounds checks, so it must work on
    // this repaired copy and not on `raw`.
    const std::string text = utf8_lossy(raw);
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = std::string_view(text).substr(i);
        const std::size_t n = sequence_length(static_cast<unsigned char>(rest[0]));
        const char32_t c = decode(rest, n);
        // The position moves on before the switch, since its escape cases jump straight to the
        // next round of the loop.
        i += n;
        switch (c) {
            case U'"': out += "\\\""; continue;
            case U'\\': out += "\\\\"; continue;
            case U'\t': out += "\\t"; continue;
            case U'\n': out += "\\n"; continue;
            case U'\r': out += "\\r"; continue;
            case U'\0': out += "\\0"; continue;
            default: break;
        }
        if (is_printable(c)) {
            out += rest.substr(0, n);
            continue;
        }
        std::string digits;
        for (char32_t v = c; v != 0 || digits.empty(); v >>= 4) digits.insert(digits.begin(), kHex[v & 0xF]);
        out += "\\u{" + digits + "}";
    }
    return out + "\"";
}

std::string debug_number(double x) {
    if (auto special = non_finite(x)) return *special;
    const double magnitude = std::fabs(x);
    // Zero is excluded from the small range so that it prints as "0.0" and not "0e0". The bounds
    // are not symmetric: 1e16 itself takes the exponent form, 1e-4 itself stays fixed.
    if (magnitude >= 1e16 || (magnitude != 0.0 && magnitude < 1e-4)) return shortest_exponent(x);
    std::string text = shortest_fixed(x);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string plain_number(double x) {
    if (auto special = non_finite(x)) return *special;
    return shortest_fixed(x);
}

std::string plain_number(double x, int decimals) {
    if (auto special = non_finite(x)) return *special;
    // Enough room for the 309 whole digits of the largest double and the decimals asked for.
    std::vector<char> buf(static_cast<std::size_t>(std::max(decimals, 0)) + 330);
    // A negative `decimals` counts as 0, here and in the buffer size, where it would otherwise
    // shrink the room.
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed,
                                         std::max(decimals, 0));
    if (ec != std::errc()) return {};
    return std::string(buf.data(), end);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte Cyrillic letter
// counts once. Combining marks count separately, and double-width characters count as one.
std::size_t char_count(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string pad_right(std::string_view text, std::size_t width) {
    return std::string(text) + padding(text, width);
}

std::string pad_left(std::string_view text, std::size_t width) {
    return padding(text, width) + std::string(text);
}

}  // namespace dudovevo
