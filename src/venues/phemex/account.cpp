/*
 * Builds the account reads and turns their payloads into open orders, positions and balance
 * figures. Positions, balance and key check all ask the same endpoint: the position reader takes
 * the payload's "positions" member, the balance reader its "account" member. Orders and positions
 * are tied through the session's caches, because resting orders are asked one symbol at a time and
 * the position reader adds each held symbol to that list. A symbol found with a position is
 * therefore covered by the next read of open orders.
 */
#include "venues/phemex/account.hpp"

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"
#include "venues/request_text.hpp"

namespace dudovevo::phemex {

// Resting orders of the futures venue, one symbol at a time.
SignedCall open_orders_call(std::string_view symbol) {
    // The symbol is percent-encoded here, while the order calls refuse a symbol with unusual
    // characters instead.
    return SignedCall{"GET", "/g-orders/activeList", "symbol=" + percent_encode_unreserved(symbol), ""};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload,
                                       [[maybe_unused]] const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_futures_rows(json_member(payload, "rows"),
                             [connection_id](const boost::json::value& row) -> std::optional<OrderRow> {
                                 // Rows of other types, such as market orders, are dropped without
                                 // failing the read.
                                 if (!text_is(json_member(row, "ordType"), "Limit")) return std::nullopt;
                                 // The row carries what is still open, not the original size: an
                                 // order for 5 with 2 filled is listed as 3.
                                 return new_order_row(
                                     connection_id, text_at(row, "orderID"), text_at(row, "symbol"),
                                     text_is(json_member(row, "side"), "Buy"), number_at(row, "priceRp"),
                                     number_at(row, "orderQtyRq") - number_at(row, "cumQtyRq"));
                             });
}

boost::asio::awaitable<Result<OpenOrderList>> futures_open_orders(VenueSession& session,
                                                                  std::uint32_t connection_id) {
    // A copy, so no lock is held across the requests.
    const auto symbols = session.caches().order_symbols();
    OpenOrderList all;
    // With no symbols known yet, no request is sent and the result is an empty list, not an error.
    for (const std::string& symbol : symbols) {
        SignedCall call = open_orders_call(symbol);
        auto payload = co_await session.signed_request(std::move(call.method), std::move(call.path),
                                                       std::move(call.query), std::move(call.body));
        if (!payload) {
            // The venue's "no such symbol": the others are still read.
            if (payload.error().text.find("10002") != std::string::npos) continue;
            // Any other failure drops the rows gathered so far, so the caller never takes a
            // partial list for the whole.
            co_return payload.error();
        }
        auto rows = read_open_orders(*payload, session.caches(), connection_id);
        if (!rows) co_return rows.error();
        all.rows.insert(all.rows.end(), std::make_move_iterator(rows->rows.begin()),
                        std::make_move_iterator(rows->rows.end()));
    }
    co_return all;
}

KeyCheckArm key_check_arm() {
    // Reading the positions serves as the key test, so checking a key changes nothing on the
    // account.
    return KeyCheckArm{.call = {"GET", "/g-accounts/accountPositions", "currency=USDT", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/g-accounts/accountPositions", "currency=USDT", "");
}

}  // namespace dudovevo::phemex

namespace dudovevo::phemex {

namespace json = boost::json;

SignedCall positions_call() { return SignedCall{"GET", "/g-accounts/accountPositions", "currency=USDT", ""}; }

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(
        json_member(payload, "positions"), [&caches, connection_id](const json::value& row) {
            const PositionFields f(row);
            // Zero-size rows leave before the cache is touched, so a flat symbol is not added to
            // the order symbols.
            if (f.n("sizeRq") == 0.0) return std::optional<PositionRow>();
            std::string symbol = f.t("symbol");
            // The open orders are asked per symbol: a held one must stay among them.
            caches.add_order_symbol(symbol);
            // The direction comes from "side" alone and the size is made positive, so -3 and 3
            // give the same size. The symbol is moved away here, which is why the cache call comes
            // first.
            return std::optional<PositionRow>(position_row(
                std::move(symbol), f.is("side", "Buy"), std::abs(f.n("sizeRq")), f.n("avgEntryPriceRp"),
                f.n("liquidationPriceRp"), f.t("leverageRr"), connection_id));
        });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::phemex

namespace dudovevo::phemex {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    const json::value* account = json_member(payload, "account");
    const double total = figure(account, "accountBalanceRv");
    const double used = figure(account, "totalUsedBalanceRv");
    return BalanceSummary{total, balance_rest(total, used), used};
}

}  // namespace dudovevo::phemex
