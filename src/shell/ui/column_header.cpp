#include "shell/ui/column_header.hpp"

// Placeholder bodies until the header is built.
namespace dudovevo {

void column_header_box(LadderColumn&, const LadderRect&, const FramePalette&, const ColumnHeaderInput&,
                       ColumnUiResult&) {}
void order_size_box(LadderColumn&, const LadderRect&, const FramePalette&, std::size_t, std::uint32_t) {}
void add_column_menu(DudovevoApp&) {}
void top_bar_ticker_search(DudovevoApp&, const FramePalette&) {}

}  // namespace dudovevo
