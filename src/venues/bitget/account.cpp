/*
 * Names the signed GET requests for Bitget's USDT futures account and spot assets, and reads the
 * futures replies into resting orders, positions, a balance and the hedge mode flag. Requests and
 * readers are paired and handed to shared steps: open_orders_arm and key_check_arm return such
 * pairs, and venue_positions passes its own to list_positions_call. The order and position readers
 * drop a row by returning no value.
 */
#include "venues/bitget/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::bitget {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row,
                                           [[maybe_unused]] const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    // Only limit orders are listed; a row with another or no order type is dropped.
    if (!text_is(json_member(row, "orderType"), "limit")) return std::nullopt;
    std::string symbol = text_at(row, "symbol");
    // What is left is the size less the filled volume: size 5 with 2 filled shows 3.
    const double left = number_at(row, "size") - number_at(row, "baseVolume");
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         text_is(json_member(row, "side"), "buy"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/api/v2/mix/order/orders-pending", "productType=USDT-FUTURES", ""},
                         .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    // The order rows sit one level down in the payload, under "entrustedList", unlike positions,
    // which are read from the payload itself.
    return read_futures_rows(json_member(payload, "entrustedList"),
                             [&caches, connection_id](const boost::json::value& row) {
                                 return read_futures_order(row, caches, connection_id);
                             });
}

namespace json = boost::json;

namespace {

// Null and non-text values count as a mismatch, so the result of a member lookup can be passed
// straight in.
bool text_is(const json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->as_string() == text;
}

// A reply without a "posMode" text therefore reads as not hedged.
bool hedge_mode(const json::value& payload) { return text_is(json_member(payload, "posMode"), "hedge_mode"); }

}  // namespace

// The request names one fixed contract, and hedge_mode takes the position mode from that account
// reply.
KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v2/mix/account/account",
                                "symbol=BTCUSDT&productType=USDT-FUTURES&marginCoin=USDT", ""},
                       .hedge = hedge_mode};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v2/mix/account/accounts", "productType=USDT-FUTURES", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/api/v2/spot/account/assets", "", ""); }

}  // namespace dudovevo::bitget

namespace dudovevo::bitget {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, [[maybe_unused]] const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    // A row with a total of zero holds no position and is dropped.
    if (f.n("total") == 0.0) return std::nullopt;
    // A "holdSide" other than "long" makes the long flag false, so the row is taken as a short.
    return position_row(f.t("symbol"), f.is("holdSide", "long"), f.n("total"), f.n("openPriceAvg"),
                        f.n("liquidationPrice"), f.t("leverage"), connection_id);
}

}  // namespace

SignedCall positions_call() {
    return SignedCall{"GET", "/api/v2/mix/position/all-position", "productType=USDT-FUTURES&marginCoin=USDT",
                      ""};
}

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(&payload, [&caches, connection_id](const json::value& row) {
        return read_position(row, caches, connection_id);
    });
}

// Hands the request and its reader to the shared step, which sends the one and applies the other
// with this connection id.
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::bitget

namespace dudovevo::bitget {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // Stays null when the payload is no array or has no USDT entry; figure is then called with
    // null for both amounts.
    const json::value* account = nullptr;
    if (const json::array* list = json_array(&payload)) {
        for (const json::value& entry : *list) {
            // The object test comes first, so other entries are skipped; the first USDT account
            // found ends the search.
            if (entry.is_object() && member_is(&entry, "marginCoin", "USDT")) {
                account = &entry;
                break;
            }
        }
    }
    // The summary is made from the account's equity and its largest available amount under crossed
    // margin.
    return balance_with_rest(figure(account, "accountEquity"), figure(account, "crossedMaxAvailable"));
}

}  // namespace dudovevo::bitget
