/*
 * Turns the trader's place, close and cancel actions into jobs for the order starters. Requests
 * pass the Shabbat and trading checks first, then take one of two routes: a connected client from
 * app.trading.connection_clients, or the Vornex web session. Instrument data from the catalogue
 * sets the quantity step, and shared objects such as the log, the order list and the refresh flags
 * travel inside the jobs so that their results can come back. Refusals end in a log line in most
 * cases, while a route that simply does not exist returns quietly.
 */
#include "shell/column_orders.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/decimal_format.hpp"
#include "core/venue_id.hpp"
#include "ladder/order_quantity.hpp"
#include "market/book_state.hpp"
#include "shell/dudovevo_app.hpp"
#include "trading/order_texts.hpp"
#include "trading/placeholder_id.hpp"
#include "trading/trading_guard.hpp"
#include "trading/vornex_order_legs.hpp"
#include "trading/vornex_order_tasks.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

constexpr const char* kShabbatRefusal = "Шабат: торговля запрещена до воскресенья";

// An empty result means trading is allowed; otherwise the text is the reason, ready to be appended
// to a log line.
std::optional<std::string> trading_refusal(const DudovevoApp& app, std::uint32_t connection_id) {
    return check_trading_allowed(app.connections, connection_id,
                                 app.trading.connection_clients.contains(connection_id),
                                 app.vornex_session_live->load());
}

// Returns a copy, so a job can own its client whatever later happens to the map entry.
std::optional<ConnectionClient> client_of(const DudovevoApp& app, std::uint32_t connection_id) {
    const auto it = app.trading.connection_clients.find(connection_id);
    if (it == app.trading.connection_clients.end()) return std::nullopt;
    return it->second;
}

// An id that matches no connection answers false, so a row left from a deleted connection is not
// taken for a Vornex one.
bool is_vornex_connection(const DudovevoApp& app, std::uint32_t connection_id) {
    return std::ranges::any_of(app.connections, [&](const ConnectionProfile& c) {
        return c.id == connection_id && c.exchange == stored_id(VenueId::Vornex);
    });
}

VornexTaskContext web_context(const DudovevoApp& app) {
    return VornexTaskContext{
        .client = app.vornex_client, .session_live = app.vornex_session_live, .log = app.log};
}

// The close size of the column's own connection's position on the other side, in one-way mode.
std::optional<double> opposite_close_size(const DudovevoApp& app, const LadderColumn& column, bool buy) {
    // A buy looks for a short and a sell for a long. With a short of 3 open in the symbol, a buy
    // gets 3 back; with only a long open it gets nothing.
    if (!app.one_way_mode) return std::nullopt;
    return app.positions->with_rows([&](const std::vector<PositionRow>& rows) -> std::optional<double> {
        for (const PositionRow& p : rows) {
            if (p.connection_id == column.connection_id && p.symbol == column.symbol && p.is_long != buy) {
                return p.close_size;
            }
        }
        return std::nullopt;
    });
}

void place_through_web_session(DudovevoApp& app, const LadderColumn& column, std::string_view side, bool buy,
                               double price) {
    // Nothing is marked on the ladder on this route: the refresh flag is raised and the legs go to
    // the starter without a placeholder row.
    if (!app.vornex_client) return;
    if (!app.vornex_session_live->load()) {
        return log_line(app, "нет сессии: Настройки → Подключения → Vornex → вставь cookie");
    }
    if (auto refusal = trading_refusal(app, column.connection_id)) {
        return log_line(app, column.symbol + ": ордер не отправлен, " + *refusal);
    }
    const std::optional<InstrumentInfo> instrument = app.instruments->find(column.venue_id, column.symbol);
    // An instrument the catalogue does not know is still tradable here: the unit step is used and
    // the minimum becomes 0.
    const std::string step_text = instrument ? instrument->qty_step : unit_step_text();
    const double min_qty = instrument ? instrument->min_qty : 0.0;
    Result<OrderQuantity> quantity = order_quantity(column, step_text, price, min_qty);
    if (!quantity) return log_line(app, column.symbol + ": ордер не отправлен: " + quantity.error().text);

    std::vector<OrderLeg> legs =
        vornex_order_legs(side, buy, quantity->quantity, step_text, opposite_close_size(app, column, buy));
    app.vornex_refresh_requested = true;
    app.trading.vornex_order_starters.place(
        VornexPlaceJob{.context = web_context(app),
                       .legs = std::move(legs),
                       .symbol = column.symbol,
                       .price_text = price_text(static_cast<unsigned>(column.price_decimals), price),
                       .leverage_text = std::to_string(column.leverage)});
}

// Sends the order through the connection's own client. The sequence matters: the checks and the
// quantity come first, so a refused order leaves no placeholder; the placeholder is added before
// the job starts, and its id goes with the job so the two can be matched.
void place_through_client(DudovevoApp& app, const LadderColumn& column, bool buy, double price) {
    if (auto refusal = trading_refusal(app, column.connection_id)) {
        return log_line(app, column.symbol + ": ордер не отправлен, " + *refusal);
    }
    // Without a client the guard above has already spoken for the column's own venue.
    std::optional<ConnectionClient> client = client_of(app, column.connection_id);
    if (!client) return;

    const std::optional<InstrumentInfo> instrument = app.instruments->find(column.venue_id, column.symbol);
    const std::string step_text = instrument ? instrument->qty_step : unit_step_text();
    const double min_qty = instrument ? instrument->min_qty : 0.0;
    Result<OrderQuantity> quantity = order_quantity(column, step_text, price, min_qty);
    if (!quantity) return log_line(app, column.symbol + ": ордер не отправлен: " + quantity.error().text);

    const std::string side = buy ? "BUY" : "SELL";
    const std::string price_str = price_text(static_cast<unsigned>(column.price_decimals), price);
    OrderRow placeholder;
    placeholder.order_id = placeholder_order_id();
    placeholder.symbol = column.symbol;
    placeholder.side = side;
    placeholder.qty_text = quantity->quantity;
    // The price is read back from the text that is sent, so the mark sits at the sent price and
    // not at the raw click price; the raw one serves only if the text cannot be parsed.
    placeholder.price = parse_decimal(price_str).value_or(price);
    placeholder.connection_id = column.connection_id;
    // The ladder marks the order in this very frame, before the task can answer.
    app.orders->append(placeholder);

    PlaceOrderJob job{.client = std::move(*client),
                      .side = side,
                      .is_buy = buy,
                      .symbol = column.symbol,
                      .price_text = price_str,
                      .quantity_text = quantity->quantity,
                      .placeholder_id = placeholder.order_id,
                      .orders = app.orders,
                      .refresh_requested = app.refresh_requested,
                      .log = app.log,
                      .leverage = column.leverage,
                      .connection_id = column.connection_id};
    app.trading.order_starters.place(std::move(job));
}

// The positions of the connection in the symbol, in list order.
std::vector<PositionRow> positions_of(const DudovevoApp& app, std::uint32_t connection_id,
                                      const std::string& symbol) {
    // Copies the matching rows out, so the jobs are started after with_rows has returned and not
    // from inside its callback.
    return app.positions->with_rows([&](const std::vector<PositionRow>& rows) {
        std::vector<PositionRow> out;
        for (const PositionRow& p : rows) {
            if (p.connection_id == connection_id && p.symbol == symbol) out.push_back(p);
        }
        return out;
    });
}

// Whole steps of the position (the 1e-9 keeps a whole number of steps that lands a hair below in
// binary), then rounded to 10 decimals so the text carries no float tail.
double close_quantity(double close_size, double step) {
    double q = close_size;
    // For 0.3 with step 0.1 the division gives 2.9999999999999996, which floor alone would cut to
    // 2 steps. The nudge makes it 3, the product is 0.30000000000000004, and the rounding below
    // returns 0.3. A step of 0 means unknown and leaves the size whole apart from that rounding.
    if (step > 0.0) q = std::floor(q / step + 1e-9) * step;
    return std::round(q * 1e10) / 1e10;
}

}  // namespace

// The required update blocks new orders only; closing and cancelling do not check it, so a trader
// can still leave a position. The index must name an existing column.
void place_column_order(DudovevoApp& app, std::size_t column_index, std::string_view side, double price) {
    if (required_update_pending(*app.update_state)) {
        log_line(app, "ордер не отправлен: вышло обязательное обновление — установи его (меню «Обновление»)");
        app.update_open = true;
        return;
    }
    if (app.shabbat_in_force) return log_line(app, kShabbatRefusal);
    const LadderColumn& column = app.columns[column_index];
    // Any side other than "BUY_OPEN" is treated as a sell, so callers must pass the exact text.
    const bool buy = side == "BUY_OPEN";
    if (venue_has_trading(column.venue_id)) return place_through_client(app, column, buy, price);
    place_through_web_session(app, column, side, buy, price);
}

// Closes what the column's connection holds in the column's symbol, one job per position row, so a
// long and a short there are closed separately. The route depends on whether a client is
// connected, while placing chooses by the venue. The index must name an existing column.
void close_column_position(DudovevoApp& app, std::size_t column_index) {
    if (app.shabbat_in_force) return log_line(app, kShabbatRefusal);
    const LadderColumn& column = app.columns[column_index];
    const std::string symbol = column.symbol;
    if (auto refusal = trading_refusal(app, column.connection_id)) {
        return log_line(app, symbol + ": закрытие не отправлено, " + *refusal);
    }
    std::optional<ConnectionClient> client = client_of(app, column.connection_id);
    if (!client) {
        if (!app.vornex_client) return;
        const std::vector<PositionRow> rows = positions_of(app, column.connection_id, symbol);
        if (rows.empty()) return log_line(app, symbol + ": нет открытой позиции");
        app.vornex_refresh_requested = true;
        // The web session closes the whole position: no quantity goes with it.
        for (const PositionRow& row : rows) {
            app.trading.vornex_order_starters.close(
                VornexCloseJob{.context = web_context(app), .symbol = symbol, .is_long = row.is_long});
        }
        return;
    }

    const std::vector<PositionRow> rows = positions_of(app, column.connection_id, symbol);
    if (rows.empty()) return log_line(app, symbol + ": нет открытой позиции");
    app.vornex_refresh_requested = true;

    const std::optional<InstrumentInfo> instrument = app.instruments->find(column.venue_id, symbol);
    double step = 0.0;
    if (instrument) {
        const double read = parse_decimal(instrument->qty_step).value_or(0.0);
        // A step that is unreadable, negative or not a number becomes 0, which turns off both the
        // rounding to steps and the check for a too small size.
        step = std::isnan(read) ? 0.0 : std::max(read, 0.0);
    }
    for (const PositionRow& row : rows) {
        // The size is rounded down, so a close never exceeds the position: with step 1, 2.7 sends
        // 2 and 0.7 gives 0, which is skipped below.
        const double q = close_quantity(row.close_size, step);
        // Below one step there is nothing to send; the trader is told why.
        if (step > 0.0 && q == 0.0) {
            // Reading instrument is valid here because step is above 0 only when the catalogue had
            // the row. The remaining rows are still processed.
            log_line(app, symbol + ": закрытие не отправлено: меньше одного контракта (" +
                              instrument->qty_step + ")");
            continue;
        }
        // The client is copied, not moved, because the next row needs it too.
        ClosePositionJob job{.client = *client,
                             .symbol = row.symbol,
                             .quantity_text = format_trimmed_decimal(q),
                             .is_long = row.is_long,
                             .refresh_requested = app.refresh_requested,
                             .log = app.log};
        app.trading.order_starters.close(std::move(job));
    }
}

// The row is taken by value so its strings can be moved into the job. It is not removed from the
// order list here; the refresh flag passed with the job is the way to a new list.
void cancel_order_row(DudovevoApp& app, OrderRow order) {
    // A placeholder has no venue id to cancel yet.
    if (order.order_id.starts_with("pending")) return;
    if (app.shabbat_in_force) return log_line(app, kShabbatRefusal);
    if (auto refusal = trading_refusal(app, order.connection_id)) {
        return log_line(app, order.symbol + ": отмена не отправлена, " + *refusal);
    }
    // A connected client takes precedence, and the web session is considered only without one.
    if (std::optional<ConnectionClient> client = client_of(app, order.connection_id)) {
        CancelOrderJob job{.client = std::move(*client),
                           .symbol = std::move(order.symbol),
                           .order_id = std::move(order.order_id),
                           .refresh_requested = app.refresh_requested,
                           .log = app.log};
        app.trading.order_starters.cancel(std::move(job));
        return;
    }
    // Only a row of a Vornex connection belongs to the web session.
    if (!app.vornex_client || !is_vornex_connection(app, order.connection_id)) return;
    app.vornex_refresh_requested = true;
    app.trading.vornex_order_starters.cancel(
        VornexCancelJob{.context = web_context(app), .order_id = std::move(order.order_id)});
}

}  // namespace dudovevo
