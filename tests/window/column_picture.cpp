/*
 * Turns default theme colours into Rgb, dropping alpha, and scans one pixel column downwards
 * through the body rows for an exact colour match.
 */
#include "window/column_picture.hpp"

#include "shell/theme.hpp"

namespace dudovevo {

Rgb theme_rgb(std::string_view key) {
    const Rgba c = theme_colour(default_theme(), key);
    return {c.r, c.g, c.b};
}

std::optional<int> first_row_in(const Picture& p, int x, const Rgb& colour) {
    for (int y = kBodyTop; y < kBodyBottom; ++y) {
        if (p.at(x, y) == colour) return y;
    }
    return std::nullopt;
}

}  // namespace dudovevo
