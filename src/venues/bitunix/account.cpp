/*
 * Reads a Bitunix futures account: resting orders, open positions, balance and hedge mode. Each
 * part pairs a signed GET with a reader for its payload. Reading positions also refills the
 * session's cache of position ids, which closing a position depends on, so positions have to be
 * loaded before one can be closed.
 */
#include "venues/bitunix/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::bitunix {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row,
                                           [[maybe_unused]] const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    // Orders of other types are skipped, so the list holds limit orders only.
    if (!text_is(json_member(row, "orderType"), "LIMIT")) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
    // What is left to fill: qty 5 with tradeQty 2 gives 3.
    const double left = number_at(row, "qty") - number_at(row, "tradeQty");
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         text_is(json_member(row, "side"), "BUY"), number_at(row, "price"), left);
}

}  // namespace

// Keeps the request and its reader together, so a change to the endpoint and to the payload shape
// is made in one place.
OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/api/v1/futures/trade/get_pending_orders", "", ""},
                         .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_futures_rows(json_member(payload, "orderList"),
                             [&caches, connection_id](const boost::json::value& row) {
                                 return read_futures_order(row, caches, connection_id);
                             });
}

namespace json = boost::json;

namespace {

// This is a substring test in capitals: any mode text containing "HEDGE" counts, and a text
// without it does not.
bool names_hedge(const json::value& v) {
    return json_text(json_member(v, "positionMode")).find("HEDGE") != std::string::npos;
}

bool hedge_mode(const json::value& payload) {
    // The mode may sit on the payload itself or on the first element of a list. The empty test
    // must stay ahead of front(), which is undefined on an empty array; an empty list therefore
    // reads as not hedged.
    return names_hedge(payload) ||
           (payload.is_array() && !payload.as_array().empty() && names_hedge(payload.as_array().front()));
}

}  // namespace

KeyCheckArm key_check_arm() {
    // The key check reads the same account endpoint as the balance call, but takes only the hedge
    // mode from it.
    return KeyCheckArm{.call = {"GET", "/api/v1/futures/account", "marginCoin=USDT", ""},
                       .hedge = hedge_mode};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v1/futures/account", "marginCoin=USDT", "");
}

}  // namespace dudovevo::bitunix

namespace dudovevo::bitunix {

namespace json = boost::json;

SignedCall positions_call() {
    return SignedCall{"GET", "/api/v1/futures/position/get_pending_positions", "", ""};
}

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    auto array = position_row_array(&payload);
    // An error leaves before the refill starts, so the cached position ids are not touched by a
    // payload that could not be read.
    if (!array) return array.error();
    OpenPositionList list;
    // A close names the position by its id.
    caches.refill_position_ids([&](ByName<std::string>& ids) {
        // A null pointer is not an error: there are no rows to walk, so the result is an empty
        // list and no ids are written.
        if (*array == nullptr) return;
        for (const json::value& row : **array) {
            const PositionFields f(row);
            // Rows with zero quantity give neither a list row nor an id, so a flat position is not
            // offered for closing.
            if (f.n("qty") == 0.0) continue;
            std::string symbol = f.t("symbol");
            // The id is stored before the symbol is moved into the row below. If a symbol appears
            // twice, both rows are listed but the later id replaces the earlier one.
            ids[symbol] = f.t("positionId");
            // Direction lives in the flag and size in the absolute quantity, so -2 is stored as 2.
            // A side that is neither LONG nor BUY counts as short.
            list.rows.push_back(position_row(std::move(symbol), f.is("side", "LONG") || f.is("side", "BUY"),
                                             std::abs(f.n("qty")), f.n("avgOpenPrice"), f.n("liqPrice"),
                                             f.t("leverage"), connection_id));
        }
    });
    return list;
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::bitunix

namespace dudovevo::bitunix {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // The venue sends its account alone or as a list of one.
    const json::value* account = payload.is_array() ? json_element(&payload, 0) : &payload;
    // With available 100, frozen 20, margin 30 and crossUnrealizedPNL -5, the three figures are
    // 145, 100 and 50. Unrealized profit enters the first figure only.
    return BalanceSummary{figure(account, "available") + figure(account, "frozen") +
                              figure(account, "margin") + figure(account, "crossUnrealizedPNL"),
                          figure(account, "available"),
                          figure(account, "frozen") + figure(account, "margin")};
}

}  // namespace dudovevo::bitunix
