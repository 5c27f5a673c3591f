#pragma once

#include <cstdint>
#include <map>

#include "pnl/finrez_summaries.hpp"
#include "shell/frame_palette.hpp"

namespace dudovevo {

struct DudovevoApp;

// The body of the "Финрез" window: one block per saved connection with its result since its
// baseline, its fees and its balance. `changed` is set when a connection's settings changed.
void finrez_window(DudovevoApp& app, const FramePalette& palette,
                   const std::map<std::uint32_t, FinrezSummary>& summaries, std::int64_t now_ms,
                   bool& changed);

}  // namespace dudovevo
