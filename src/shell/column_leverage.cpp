/*
 * Walks the columns and starts a leverage job for those whose venue, symbol, client and trading
 * permission allow it. The shared leverage_sync object decides whether a value has to go out, so
 * running this repeatedly does not repeat a job for it.
 */
#include "shell/column_leverage.hpp"

#include <utility>

#include "shell/dudovevo_app.hpp"
#include "trading/trading_guard.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {

void sync_column_leverage(DudovevoApp& app) {
    // A refused connection (view-only, Shabbat) never writes to the venue.
    if (app.shabbat_in_force) return;
    for (const LadderColumn& column : app.columns) {
        if (!venue_has_trading(column.venue_id) || column.symbol.empty()) continue;
        const auto client = app.trading.connection_clients.find(column.connection_id);
        if (client == app.trading.connection_clients.end()) continue;
        // The lookup above has already found a client, hence the literal true. A refusal skips the
        // column without a log line, since this runs every frame.
        if (check_trading_allowed(app.connections, column.connection_id, true,
                                  app.vornex_session_live->load()))
            continue;
        // This must stay the last test: it registers the value as being sent, so a job has to
        // follow.
        if (!app.leverage_sync->begin(column.connection_id, column.symbol, column.leverage)) continue;
        SetLeverageJob job{.client = client->second,
                           .symbol = column.symbol,
                           .leverage = column.leverage,
                           .connection_id = column.connection_id,
                           .log = app.log,
                           .sync = app.leverage_sync};
        app.trading.order_starters.leverage(std::move(job));
    }
}

}  // namespace dudovevo
