#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ladder/ladder_model.hpp"
#include "ladder/ladder_view_settings.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

// The tape shows at most this many of the newest trades.
inline constexpr std::size_t kTapeTrades = 600;
// Narrower cluster panes show no clusters at all.
inline constexpr float kMinClusterPaneWidth = 30.0f;

// What the two panes need of this frame's ladder layout.
struct PaneLayout {
    LadderRect body;
    std::int64_t top_key = 0;
    std::int64_t step = 1;
    int rows = 0;
    float bottom = 0;  // body top + rows × row height
    float divider_x = 0;
    float ladder_left = 0;
};

// One trade of the tape, centred at (x, y) and stretched up or down to y_from.
struct TapeMark {
    float x = 0;
    float y = 0;
    double value = 0;  // USD
    float y_from = 0;
    float radius = 0;
    bool is_buy = false;
};

// The marks of the newest kTapeTrades trades, oldest first.
std::vector<TapeMark> tape_marks(const TradeRing& trades, const PaneLayout& layout, double tick,
                                 double contract_size, float circle_gap_px);

// The value as a mark shows it: "999", "1K", "1.5K", "12K", "2M".
std::string tape_label(double value);

// Round-number lines, trade links, then the marks with their labels, clipped to the tape pane.
void paint_tape(const PaneLayout& layout, std::span<const TapeMark> marks, const LadderColours& colours,
                PaintList& paint);

struct ClusterRow {
    std::int64_t key = 0;  // the row's price key
    double buy = 0;        // USD
    double sell = 0;
};

// One cluster column: one interval of the cluster map summed per visible row.
struct ClusterColumn {
    std::int64_t start_ms = 0;
    float x0 = 0;
    float width = 0;
    std::vector<ClusterRow> rows;  // the visible rows that traded, top to bottom
    double volume = 0;             // over the whole interval, visible or not
    double delta = 0;
};

std::int64_t cluster_interval_ms(std::uint64_t cluster_minutes);

// The number of the interval holding `time_ms`, counted from time 0 (negative before it).
std::int64_t cluster_interval_number(std::int64_t time_ms, std::int64_t interval_ms);

// The start of interval `number`, held to the 64-bit range: a feed's time near either end of it puts
// the intervals around it partly outside.
std::int64_t cluster_interval_start(std::int64_t number, std::int64_t interval_ms);

// How many columns a pane of this width holds; at least one.
int cluster_column_count(float pane_width, float cluster_width_px);

// The newest column first, next to the divider; none when the pane is too narrow.
std::vector<ClusterColumn> cluster_columns(const ClusterMap& clusters, const PaneLayout& layout,
                                           const LadderViewSettings& settings, double contract_size);

// "HH:MM" of the interval start in local time.
std::string cluster_time_label(std::int64_t start_ms, std::int64_t utc_offset_hours);

// Separators, row bars and the three bands, clipped to the cluster pane.
void paint_clusters(const PaneLayout& layout, std::span<const ClusterColumn> columns,
                    const LadderColours& colours, std::int64_t utc_offset_hours, PaintList& paint);

}  // namespace dudovevo
