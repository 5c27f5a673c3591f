/*
 * Formats volumes and prices as short text for the ladder, with fixed buffers and cut lengths so
 * that extreme values cannot produce endless labels.
 */
#include "ladder/ladder_format.hpp"

#include <cmath>
#include <cstdio>

namespace dudovevo {

namespace {

// A short volume text stays short: an absurd volume is cut at this many bytes rather than printed whole.
constexpr std::size_t kVolumeTextMax = 63;

std::string volume_text(double x) {
    // The unit is chosen by magnitude, so a negative volume gets the same suffix as a positive
    // one.
    const double a = std::fabs(x);
    if (a >= 1e9) return printf_text("%.1fB", x / 1e9);
    if (a >= 1e6) return printf_text("%.1fM", x / 1e6);
    // From 10000 the decimal is dropped: 12345 prints "12K", while 1234 prints "1.2K".
    if (a >= 1e4) return printf_text("%.0fK", x / 1000);
    if (a >= 1000) return printf_text("%.1fK", x / 1000);
    if (a >= 100) return printf_text("%.0f", x);
    return printf_text("%.1f", x);
}

}  // namespace

std::string printf_text(const char* format, double x) {
    char buf[400];
    // The format must take exactly one double; snprintf always ends the text with a null.
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
}

std::string format_volume_short(double x) {
    std::string text = volume_text(x);
    if (text.size() > kVolumeTextMax) text.resize(kVolumeTextMax);
    return text;
}

std::string group_thousands(std::string_view number) {
    constexpr std::string_view kThinSpace = "\xE2\x80\x89";
    std::string out;
    std::size_t begin = 0;
    if (!number.empty() && number.front() == '-') {
        out.push_back('-');
        begin = 1;
    }
    std::size_t end = number.find('.', begin);
    if (end == std::string_view::npos) end = number.size();
    const std::size_t digits = end - begin;
    for (std::size_t i = 0; i < digits; ++i) {
        // A space goes in where a multiple of three digits remains: "1234567" gets one before the
        // 2 and one before the 5. The i > 0 test keeps "123456" from starting with a space.
        if (i > 0 && (digits - i) % 3 == 0) out += kThinSpace;
        out.push_back(number[begin + i]);
    }
    // Without a '.', `end` is the size and this adds nothing.
    out += number.substr(end);
    return out;
}

std::string format_price_key(std::int64_t key, std::uint64_t decimals, bool grouped) {
    // More digits than a double holds would only print noise.
    const int digits = static_cast<int>(decimals > 17 ? 17 : decimals);
    char buf[400];
    // Keys are 1e8 to the price unit: 123456789 with 2 decimals prints "1.23".
    std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(key) / 1e8);
    return grouped ? group_thousands(buf) : std::string(buf);
}

}  // namespace dudovevo
