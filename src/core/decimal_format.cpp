#include "core/decimal_format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace dudovevo {

namespace {

std::string fixed_trimmed(double x, int decimals) {
    // A non-finite value must never reach a venue or the screen as a number.
    if (!std::isfinite(x)) return "0";
    // The largest double has 309 integer digits; sign, point and 12 decimals fit well within this.
    std::array<char, 400> buf;
    // to_chars rounds from the exact binary value and ignores the locale, unlike printf.
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
    while (text.ends_with('0')) text.remove_suffix(1);
    if (text.ends_with('.')) text.remove_suffix(1);
    // Negative zero and tiny negatives that round away.
    if (text == "-0") return "0";
    return std::string(text);
}

}  // namespace

std::string format_decimal12(double x) { return fixed_trimmed(x, 12); }

std::string format_trimmed_decimal(double x) { return fixed_trimmed(x, 6); }

std::optional<double> parse_decimal(std::string_view s) {
    // from_chars knows only the minus sign; "+-1" must still fail.
    if (s.starts_with('+') && !s.substr(1).starts_with('-')) s.remove_prefix(1);
    double out = 0.0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, out);
    if (s.empty() || ec != std::errc() || ptr != end || !std::isfinite(out)) return std::nullopt;
    return out;
}

}  // namespace dudovevo
