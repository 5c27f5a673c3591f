#include <mutex>

#include "shell/dudovevo_app.hpp"
#include "shell/ui/pnl_widgets.hpp"
#include "shell/ui/trades_views.hpp"

namespace dudovevo {

void order_size_lines(DudovevoApp& app, const InstrumentCatalog::List& instruments,
                      const FramePalette& palette) {
    for (const LadderColumn& column : app.columns) {
        double price = 0.0;
        {
            std::lock_guard lock(column.book->mutex);
            if (column.book->state.last_trade) price = column.book->state.last_trade->first;
        }
        font_text(order_size_line(column, instruments, price), palette.dimmed_text, UiFont::Hint);
    }
}

}  // namespace dudovevo
