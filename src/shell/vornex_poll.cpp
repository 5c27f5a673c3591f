/*
 * Builds one poll job from the application's state, a snapshot of the instruments plus the shared
 * orders, positions, session flag and log, and hands it to the trading state's poll starter.
 */
#include "shell/vornex_poll.hpp"

#include "core/venue_id.hpp"
#include "shell/dudovevo_app.hpp"
#include "trading/vornex_poll_tasks.hpp"

namespace dudovevo {

void start_vornex_poll(DudovevoApp& app) {
    if (!app.vornex_client || !app.vornex_session_live->load()) return;
    for (const ConnectionProfile& c : app.connections) {
        if (!c.enabled || c.exchange != stored_id(VenueId::Vornex)) continue;
        app.trading.vornex_poll_starter(VornexPollJob{.client = app.vornex_client,
                                                      .connection_id = c.id,
                                                      .instruments = app.instruments->snapshot(),
                                                      .orders = app.orders,
                                                      .positions = app.positions,
                                                      .session_live = app.vornex_session_live,
                                                      .log = app.log});
        // One job serves one connection: later enabled Vornex profiles are not polled, and with
        // none enabled the loop ends without starting anything.
        return;
    }
}

}  // namespace dudovevo
