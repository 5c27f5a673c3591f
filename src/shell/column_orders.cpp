#include "shell/column_orders.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/decimal_format.hpp"
#include "ladder/ladder_format.hpp"
#include "ladder/order_quantity.hpp"
#include "market/book_state.hpp"
#include "market/order_intent.hpp"
#include "shell/dudovevo_app.hpp"
#include "trading/order_texts.hpp"
#include "trading/placeholder_id.hpp"
#include "trading/trading_guard.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

constexpr const char* kShabbatRefusal = "Шабат: торговля запрещена до воскресенья";

std::optional<std::string> trading_refusal(const DudovevoApp& app, std::uint32_t connection_id) {
    return check_trading_allowed(app.connections, connection_id,
                                 app.trading.connection_clients.contains(connection_id),
                                 app.vornex_session_live->load());
}

std::optional<ConnectionClient> client_of(const DudovevoApp& app, std::uint32_t connection_id) {
    const auto it = app.trading.connection_clients.find(connection_id);
    if (it == app.trading.connection_clients.end()) return std::nullopt;
    return it->second;
}

// The web session's orders are not sent from the window yet: the frame says what it would send.
void note_web_place(DudovevoApp& app, const LadderColumn& column, bool buy, double price) {
    const OrderIntent intent = buy ? OrderIntent::BuyOpen : OrderIntent::SellOpen;
    log_line(app, column.symbol + ": " + std::string(intent_text(intent)) + " " +
                      format_price_key(price_key(price), column.price_decimals, false) + " x " +
                      column.size_text + " — отправка ордеров ещё не подключена");
}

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
    if (step > 0.0) q = std::floor(q / step + 1e-9) * step;
    return std::round(q * 1e10) / 1e10;
}

}  // namespace

void place_column_order(DudovevoApp& app, std::size_t column_index, std::string_view side, double price) {
    if (required_update_pending(*app.update_state)) {
        log_line(app, "ордер не отправлен: вышло обязательное обновление — установи его (меню «Обновление»)");
        app.update_open = true;
        return;
    }
    if (app.shabbat_in_force) return log_line(app, kShabbatRefusal);
    const LadderColumn& column = app.columns[column_index];
    const bool buy = side == "BUY_OPEN";
    if (venue_has_trading(column.venue_id)) return place_through_client(app, column, buy, price);
    note_web_place(app, column, buy, price);
}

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
        if (positions_of(app, column.connection_id, symbol).empty()) {
            return log_line(app, symbol + ": нет открытой позиции");
        }
        return log_line(app, symbol + ": закрытие позиции — отправка закрытий ещё не подключена");
    }

    const std::vector<PositionRow> rows = positions_of(app, column.connection_id, symbol);
    if (rows.empty()) return log_line(app, symbol + ": нет открытой позиции");
    app.vornex_refresh_requested = true;

    const std::optional<InstrumentInfo> instrument = app.instruments->find(column.venue_id, symbol);
    double step = 0.0;
    if (instrument) {
        const double read = parse_decimal(instrument->qty_step).value_or(0.0);
        step = std::isnan(read) ? 0.0 : std::max(read, 0.0);
    }
    for (const PositionRow& row : rows) {
        const double q = close_quantity(row.close_size, step);
        // Below one step there is nothing to send; the trader is told why.
        if (step > 0.0 && q == 0.0) {
            log_line(app, symbol + ": закрытие не отправлено: меньше одного контракта (" +
                              instrument->qty_step + ")");
            continue;
        }
        ClosePositionJob job{.client = *client,
                             .symbol = row.symbol,
                             .quantity_text = format_trimmed_decimal(q),
                             .is_long = row.is_long,
                             .refresh_requested = app.refresh_requested,
                             .log = app.log};
        app.trading.order_starters.close(std::move(job));
    }
}

void cancel_order_row(DudovevoApp& app, OrderRow order) {
    // A placeholder has no venue id to cancel yet.
    if (order.order_id.starts_with("pending")) return;
    if (app.shabbat_in_force) return log_line(app, kShabbatRefusal);
    if (auto refusal = trading_refusal(app, order.connection_id)) {
        return log_line(app, order.symbol + ": отмена не отправлена, " + *refusal);
    }
    if (std::optional<ConnectionClient> client = client_of(app, order.connection_id)) {
        CancelOrderJob job{.client = std::move(*client),
                           .symbol = std::move(order.symbol),
                           .order_id = std::move(order.order_id),
                           .refresh_requested = app.refresh_requested,
                           .log = app.log};
        app.trading.order_starters.cancel(std::move(job));
        return;
    }
    if (!app.vornex_client) return;
    log_line(app, order.symbol + ": отмена ордера " + order.order_id + " — отправка отмен ещё не подключена");
}

}  // namespace dudovevo
