/*
 * Turns column weights into pixel edges, and pixel drags back into weights. The weights are the
 * lasting state and the edges are derived from them, so a drag must be given edges computed from
 * the current weights and the edges must be computed anew after it. The pointer test works on the
 * same edges, so hits agree with the layout.
 */
#include "ladder/columns_layout.hpp"

#include <algorithm>

namespace dudovevo {

float column_weight(const LadderColumn& column) { return std::max(column.width_weight, kMinWeight); }

namespace {

float weight_sum(std::span<const LadderColumn> columns) {
    float sum = 0;
    for (const LadderColumn& c : columns) sum += column_weight(c);
    return sum;
}

}  // namespace

std::vector<float> column_edges(std::span<const LadderColumn> columns, float x0, float x1) {
    std::vector<float> edges{x0};
    if (columns.empty()) return edges;
    // The weight floor keeps the sum above zero. Weights 1 and 3 across 0..800 give 200 px per
    // weight and edges 0, 200, 800.
    const float per_weight = (x1 - x0) / weight_sum(columns);
    for (const LadderColumn& c : columns) edges.push_back(edges.back() + column_weight(c) * per_weight);
    // The running sum collects rounding errors, so the last edge is set outright.
    edges.back() = x1;
    return edges;
}

void drag_column_divider(std::span<LadderColumn> columns, std::span<const float> edges, std::size_t boundary,
                         float dx) {
    if (boundary + 2 >= edges.size() || boundary + 1 >= columns.size()) return;
    const float width = edges.back() - edges.front();
    if (width <= 0) return;
    const float left = edges[boundary + 1] - edges[boundary];
    const float right = edges[boundary + 2] - edges[boundary + 1];
    if (left + right <= 2 * kMinDraggedWidth) return;
    // The width check above keeps the lower bound below the upper one, as std::clamp requires.
    // With left 300, right 200 and dx 100 the range is -140..40, so d is 40.
    const float d = std::clamp(dx, kMinDraggedWidth - left, right - kMinDraggedWidth);
    if (d == 0) return;
    const float shift = d * weight_sum(columns) / width;
    columns[boundary].width_weight += shift;
    columns[boundary + 1].width_weight -= shift;
}

std::optional<std::size_t> column_under_pointer(std::span<const float> edges, float y0, float y1,
                                                const LadderRect& clip, std::optional<float> x,
                                                std::optional<float> y) {
    if (!x || !y || edges.size() < 2) return std::nullopt;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const LadderRect whole{std::max(edges[i], clip.x0), std::max(y0, clip.y0),
                               std::min(edges[i + 1], clip.x1), std::min(y1, clip.y1)};
        if (whole.contains(*x, *y)) return i;
    }
    return std::nullopt;
}

void note_last_price(LadderColumn& column, std::optional<double> price) {
    if (!price) return;
    // An equal price keeps the earlier direction, so a repeated trade does not flip it.
    if (column.last_price && *column.last_price != *price)
        column.last_price_up = *price >= *column.last_price;
    column.last_price = *price;
}

}  // namespace dudovevo
