#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "ladder/ladder_column.hpp"
#include "ladder/ladder_model.hpp"

namespace dudovevo {

inline constexpr float kColumnHeaderHeight = 32.0f;
inline constexpr float kMinWeight = 0.05f;
inline constexpr float kMinDraggedWidth = 160.0f;
inline constexpr float kColumnDividerReach = 4.0f;

// Column weights with the floor applied, so a zero weight still gets a sliver.
float column_weight(const LadderColumn& column);

// The n + 1 column edges across x0 .. x1 by weight; the last one is x1 exactly.
std::vector<float> column_edges(std::span<const LadderColumn> columns, float x0, float x1);

// Moves boundary `boundary` (between columns boundary and boundary + 1) by dx, keeping both columns
// at least 160 px wide; two columns 320 px wide together or less do not change.
void drag_column_divider(std::span<LadderColumn> columns, std::span<const float> edges, std::size_t boundary,
                         float dx);

// The column whose whole rectangle (edges, y0 .. y1, clipped) holds the pointer.
std::optional<std::size_t> column_under_pointer(std::span<const float> edges, float y0, float y1,
                                                const LadderRect& clip, std::optional<float> x,
                                                std::optional<float> y);

// The book's last trade price seen this frame; a first price leaves the direction as it was.
void note_last_price(LadderColumn& column, std::optional<double> price);

}  // namespace dudovevo
