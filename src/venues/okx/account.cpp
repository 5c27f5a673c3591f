/*
 * Describes the signed account requests of the venue and turns their payloads into rows of open
 * orders and positions and into a futures balance. A call is built first, then a row reader takes
 * the payload entry by entry and returns nothing for an entry it does not take. Order and position
 * sizes arrive in contracts and leave multiplied by the contract size, which the caches give by
 * symbol.
 */
#include "venues/okx/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"
#include "venues/usdt_finders.hpp"

namespace dudovevo::okx {

// Resting orders of the futures venue.
namespace {

std::optional<OrderRow> read_futures_order(const boost::json::value& row, const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!text_is(json_member(row, "ordType"), "limit")) return std::nullopt;
    std::string symbol = text_at(row, "instId");
    // What still rests is the ordered size less the filled one: 10 contracts with 4 filled and a
    // contract size of 0.01 give 0.06. The lookup must come before the symbol is moved into the
    // row.
    const double left = contract_size(caches, symbol) * (number_at(row, "sz") - number_at(row, "accFillSz"));
    return new_order_row(connection_id, text_at(row, "ordId"), std::move(symbol),
                         text_is(json_member(row, "side"), "buy"), number_at(row, "px"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"GET", "/api/v5/trade/orders-pending", "instType=SWAP", ""},
                         .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_futures_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

namespace json = boost::json;

namespace {

bool text_is(const json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->as_string() == text;
}

// The mode is read from the first element alone. An empty list or a payload that is no list counts
// as not hedged.
bool hedge_mode(const json::value& payload) {
    return payload.is_array() && !payload.as_array().empty() &&
           text_is(json_member(payload.as_array().front(), "posMode"), "long_short_mode");
}

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{
        .call = {"GET", "/api/v5/account/config", "", ""}, .hedge = hedge_mode, .long_short_text = true};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v5/account/balance", "ccy=USDT", "");
}

// Without the "ccy" filter of the futures call, the request is not narrowed to USDT.
BalanceCall spot_balance_call() { return signed_balance("GET", "/api/v5/account/balance", "", ""); }

}  // namespace dudovevo::okx

namespace dudovevo::okx {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    // A row of zero contracts holds no open position and gives no row.
    if (f.n("pos") == 0.0) return std::nullopt;
    std::string symbol = f.t("instId");
    // Under "net" the sign of "pos" gives the direction, so -3 is a short. Under another "posSide"
    // the text alone decides and the sign is not looked at.
    const bool is_long = f.is("posSide", "net") ? f.n("pos") > 0 : f.is("posSide", "long");
    // The direction is already known, so the size drops its sign: -3 contracts of 0.1 give 0.3.
    const double size = std::abs(f.n("pos")) * caches.contract_spec(symbol).contract_size;
    return position_row(std::move(symbol), is_long, size, f.n("avgPx"), f.n("liqPx"), f.t("lever"),
                        connection_id);
}

}  // namespace

SignedCall positions_call() { return SignedCall{"GET", "/api/v5/account/positions", "instType=SWAP", ""}; }

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(&payload, [&caches, connection_id](const json::value& row) {
        return read_position(row, caches, connection_id);
    });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::okx

namespace dudovevo::okx {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // The currencies are listed under "details" of the first account element, and the USDT entry
    // is picked from there.
    const json::value* account =
        find_usdt_by_ccy(json_array(json_member(json_element(&payload, 0), "details")));
    return balance_with_rest(figure(account, "eq"), figure(account, "availBal"));
}

}  // namespace dudovevo::okx
