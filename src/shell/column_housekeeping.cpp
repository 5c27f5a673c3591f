/*
 * Keeps the ladder columns in step with what the user and the connections did during a frame.
 * Column results are applied by index first; the housekeeping pass then resolves pending
 * instruments, serves the queued column requests and compares the connections' enabled flags with
 * those remembered in app.enabled_seen. Changes to a column go through the model first and through
 * run_feed_request straight after, so the feed and the book follow the model within the same step.
 * The map of seen flags must be filled when the first columns open, otherwise the first comparison
 * has nothing to compare with.
 */
#include "shell/column_housekeeping.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "shell/column_feeds.hpp"
#include "shell/column_orders.hpp"
#include "shell/connecting.hpp"
#include "shell/connection_edits.hpp"
#include "shell/dudovevo_app.hpp"
#include "shell/ui/settings_tabs.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

constexpr std::size_t kMaxColumns = 4;
constexpr const char* kDefaultStepText = "0.01";

// The pointer leads into app.connections and holds only while that vector is unchanged; null means
// that no connection is switched on.
const ConnectionProfile* first_switched_on(const DudovevoApp& app) {
    const auto it = std::find_if(app.connections.begin(), app.connections.end(),
                                 [](const ConnectionProfile& c) { return c.enabled; });
    return it == app.connections.end() ? nullptr : &*it;
}

// The venue a column on this connection shows: its registry id, Vornex for an id the registry lost.
std::string column_venue(const ConnectionProfile& c) { return std::string(normalize_venue_id(c.exchange)); }

// Each model call that may change a column's market is followed at once by carrying out its feed
// request, so that no later step of the frame reads a book that is being replaced.
void open_column_at_end(DudovevoApp& app, std::uint32_t connection_id, std::string venue, std::string symbol,
                        std::string step_text) {
    // Growing the list may move the columns already in it, so a reference or iterator into
    // app.columns taken before this call must not be used after it.
    app.columns.push_back(
        open_column(connection_id, std::move(venue), std::move(symbol), std::move(step_text)));
    run_feed_request(app.columns.back(), app.runtime);
}

// Besides logging, this opens the settings on the connections tab, where the user can switch a
// connection on.
void no_connection(DudovevoApp& app) {
    log_line(app, "нет включённых подключений: Настройки → Подключения");
    app.settings_open = true;
    app.settings_tab = kConnectionsTab;
}

// The feed is stopped while the column still carries its old connection, and only then are the ids
// replaced. Clearing the symbol leaves an empty column, which the next ticker pick can fill. An
// unknown id or the column's present connection changes nothing, so the running feed is not
// interrupted.
void change_connection(DudovevoApp& app, LadderColumn& column, std::uint32_t connection_id) {
    const ConnectionProfile* c = find_connection(app, connection_id);
    if (c == nullptr || connection_id == column.connection_id) return;
    stop_column_feed(column);
    run_feed_request(column, app.runtime);
    column.connection_id = connection_id;
    column.venue_id = column_venue(*c);
    column.symbol.clear();
    column.top_price_key = 0;
}

// A pick goes to the first column without a symbol, otherwise into a new column at the end. With
// four columns that all have symbols it is dropped. A connection that was removed or switched off
// since the pick was listed leads to the settings instead.
void apply_pick(DudovevoApp& app, const TickerPick& pick) {
    const ConnectionProfile* c = find_connection(app, pick.connection_id);
    if (c == nullptr || !c->enabled) return no_connection(app);
    const std::string venue = column_venue(*c);
    const auto empty = std::find_if(app.columns.begin(), app.columns.end(),
                                    [](const LadderColumn& col) { return col.symbol.empty(); });
    if (empty != app.columns.end()) {
        // The pick was listed under its connection: the column moves there, so its feed asks the
        // venue the symbol belongs to.
        empty->connection_id = c->id;
        empty->venue_id = venue;
        apply_instrument(*empty, pick.instrument);
        run_feed_request(*empty, app.runtime);
        return;
    }
    if (app.columns.size() >= kMaxColumns) return;
    const auto& steps = pick.instrument.price_steps;
    // The finest choice is not searched for: the first step in the instrument's list is taken, and
    // "0.01" when the list is empty.
    open_column_at_end(app, c->id, venue, pick.instrument.symbol,
                       steps.empty() ? kDefaultStepText : steps.front());
    apply_instrument_limits(app.columns.back(), pick.instrument);
}

void find_pending_instruments(DudovevoApp& app) {
    // The snapshot is held for the whole loop because row below points into it.
    const auto catalogue = app.instruments->snapshot();
    for (LadderColumn& column : app.columns) {
        if (!column.instrument_pending) continue;
        // Only the column's own venue can tell its steps; until that list is in, keep waiting.
        const bool venue_loaded =
            std::any_of(catalogue->begin(), catalogue->end(),
                        [&](const InstrumentInfo& i) { return i.venue_id == column.venue_id; });
        if (!venue_loaded) continue;
        // The flag goes down before the lookup, so a symbol absent from a loaded list is looked up
        // once and not again on every frame.
        column.instrument_pending = false;
        const InstrumentInfo* row = find_column_instrument(*catalogue, column);
        if (row == nullptr) continue;
        set_column_market(column, column.symbol, row->price_steps, column.compression);
        run_feed_request(column, app.runtime);
        apply_instrument_limits(column, *row);
    }
}

// Compares the flags now with those of the previous pass and acts only on ids whose value changed,
// restarting or stopping the feeds of that connection's columns.
void follow_connection_switches(DudovevoApp& app) {
    std::map<std::uint32_t, bool> now;
    for (const ConnectionProfile& c : app.connections) now[c.id] = c.enabled;
    for (const auto& [id, enabled] : now) {
        const auto before = app.enabled_seen.find(id);
        // An id not seen before, such as a newly added connection, is only remembered; its first
        // later change is the first one followed.
        if (before == app.enabled_seen.end() || before->second == enabled) continue;
        follow_connection_switch(app, id, enabled);
        for (LadderColumn& column : app.columns) {
            if (column.connection_id != id) continue;
            if (enabled) {
                restart_column_feed(column);
            } else {
                stop_column_feed(column);
            }
            run_feed_request(column, app.runtime);
        }
    }
    // Replacing the whole map also forgets the ids of deleted connections.
    app.enabled_seen = std::move(now);
}

}  // namespace

// With no connection switched on, both columns still open, under connection id 0.
void open_first_columns(DudovevoApp& app, std::string symbol, std::string step_text) {
    const ConnectionProfile* c = first_switched_on(app);
    const std::uint32_t id = c != nullptr ? c->id : 0;
    const std::string venue = c != nullptr ? column_venue(*c) : std::string(normalize_venue_id(""));
    if (step_text.empty()) step_text = kDefaultStepText;
    open_column_at_end(app, id, venue, std::move(symbol), std::move(step_text));
    open_column_at_end(app, id, venue, "", kDefaultStepText);
    // Connections switched on at start are not a switch to follow.
    for (const ConnectionProfile& p : app.connections) app.enabled_seen[p.id] = p.enabled;
}

// Results pair with columns by index, so the list of columns must not change inside the loop. That
// is why a close is only noted and carried out after it. If columns 0 and 2 both ask to close, the
// later index overwrites the earlier and only column 2 goes.
void apply_column_results(DudovevoApp& app, std::vector<ColumnUiResult>& results) {
    std::optional<std::size_t> closing;
    const std::size_t n = std::min(results.size(), app.columns.size());
    for (std::size_t i = 0; i < n; ++i) {
        ColumnUiResult& r = results[i];
        LadderColumn& column = app.columns[i];
        // A picked instrument takes precedence: a compression change in the same result is
        // ignored.
        if (r.picked_instrument) {
            apply_instrument(column, *r.picked_instrument);
            run_feed_request(column, app.runtime);
            log_line(app,
                     "колонка " + std::to_string(i + 1) + " → " + column.symbol + ": размер ордера проверь");
        } else if (r.new_compression) {
            set_column_compression(column, *app.instruments, *r.new_compression);
            run_feed_request(column, app.runtime);
        }
        if (r.place_order) {
            const auto& [intent, price] = *r.place_order;
            place_column_order(app, i, is_buy(intent) ? "BUY_OPEN" : "SELL_OPEN", price);
        }
        if (r.close_column) closing = i;
        for (const OrderRow& order : r.cancel_orders) cancel_order_row(app, order);
        // This comes last because it clears the symbol, which the order step above still reads
        // from the column.
        if (r.new_connection_id) change_connection(app, column, *r.new_connection_id);
    }
    if (closing) app.columns.erase(app.columns.begin() + static_cast<std::ptrdiff_t>(*closing));
    results.clear();
}

void column_housekeeping(DudovevoApp& app) {
    find_pending_instruments(app);
    // Taking the requests and leaving an empty set behind makes each of them run once. Adding a
    // column comes before the ticker pick, so when both arrive in one frame the pick can land in
    // the column just added.
    ColumnRequests asks = std::exchange(app.column_requests, {});
    if (asks.add_column && app.columns.size() < kMaxColumns) {
        if (const ConnectionProfile* c = first_switched_on(app)) {
            open_column_at_end(app, c->id, column_venue(*c), "", kDefaultStepText);
        } else {
            no_connection(app);
        }
    }
    if (asks.ticker_pick) apply_pick(app, *asks.ticker_pick);
    if (asks.close_others && app.columns.size() > 1)
        app.columns.erase(app.columns.begin() + 1, app.columns.end());
    follow_connection_switches(app);
    // Columns closed or removed this frame: the hotkeys must never act on an index that is gone.
    if (app.hovered_column && *app.hovered_column >= app.columns.size()) app.hovered_column.reset();
}

}  // namespace dudovevo
