/*
 * Turns version texts into lists of numbers and compares them place by place. The text functions
 * parse both sides and rely on version_newer, so sameness means that neither side is newer.
 */
#include "services/app_version.hpp"

#include <algorithm>
#include <limits>

#include "core/text.hpp"

namespace dudovevo {

std::uint64_t next_version_piece(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return 0;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (char c : piece) {
        if (c < '0' || c > '9') return 0;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the value cannot wrap: at 1844674407370955161 a further
        // digit 5 still fits, while 6 gives 0.
        if (value > (kMax - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

std::vector<std::uint64_t> parse_version(std::string_view text) {
    text = trim_white_space(text);
    while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
    std::vector<std::uint64_t> out;
    for (;;) {
        const std::size_t dot = text.find('.');
        // Without a dot the count is npos and substr takes the rest. Empty pieces keep their
        // place: "1..2" becomes 1, 0, 2.
        out.push_back(next_version_piece(text.substr(0, dot)));
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return out;
}

bool version_newer(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    const std::size_t places = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < places; ++i) {
        const std::uint64_t x = i < a.size() ? a[i] : 0;
        const std::uint64_t y = i < b.size() ? b[i] : 0;
        // The first difference decides, as numbers and not as text: 0.10.0 is newer than 0.9.5
        // because 10 > 9.
        if (x != y) return x > y;
    }
    return false;
}

bool version_text_newer(std::string_view a, std::string_view b) {
    return version_newer(parse_version(a), parse_version(b));
}

bool same_version(std::string_view a, std::string_view b) {
    return !version_text_newer(a, b) && !version_text_newer(b, a);
}

}  // namespace dudovevo
