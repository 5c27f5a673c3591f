#pragma once

#include <optional>
#include <string_view>

#include "window/window_session.hpp"

namespace dudovevo {

// Where a window of the default size puts the first column's rows: the central area right of the side
// panel, under the 32-px column header and above the bottom bar.
constexpr int kBodyTop = 36 + 32;
constexpr int kBodyBottom = 900 - 28;
constexpr int kRow = 17;
constexpr int kOrderCellX = 640;  // inside the first column's order cell, right of the prices
constexpr int kPriceCellX = 585;

// A colour of the default theme.
Rgb theme_rgb(std::string_view key);

// The top of the first body row at x painted in the colour, if any.
std::optional<int> first_row_in(const Picture& p, int x, const Rgb& colour);

}  // namespace dudovevo
