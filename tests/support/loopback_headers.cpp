/*
 * Finds a header by name with a linear scan that ignores case.
 */
#include "support/loopback_headers.hpp"

#include <algorithm>
#include <cctype>

namespace dudovevo {

std::optional<std::string> header_value(const HeaderList& headers, std::string_view name) {
    auto same = [](std::string_view a, std::string_view b) {
        // Taking unsigned char keeps bytes above 127 from reaching std::tolower as negative
        // values.
        return std::ranges::equal(
            a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
    };
    for (const auto& [field, value] : headers) {
        if (same(field, name)) return value;
    }
    return std::nullopt;
}

}  // namespace dudovevo
