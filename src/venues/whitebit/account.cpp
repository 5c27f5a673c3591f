/*
 * Describes the account requests of the venue and turns their replies into order, position and
 * balance rows. Each request builder only returns a description of a call; the readers work on a
 * payload that has already arrived. The row readers return an empty optional for rows to leave
 * out, and the list readers pass them to shared helpers that walk the payload.
 */
#include "venues/whitebit/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::whitebit {

// Resting orders of the futures venue.
namespace {

// This is a case-sensitive substring test, so "limit" and "stop limit" pass while "market" fails.
// A missing or non-text type also counts as not a limit order.
bool type_holds_limit(const boost::json::value& row) {
    const boost::json::value* type = json_member(row, "type");
    return type != nullptr && type->is_string() &&
           std::string_view(type->get_string()).find("limit") != std::string_view::npos;
}

std::optional<OrderRow> read_futures_order(const boost::json::value& row,
                                           [[maybe_unused]] const VenueCaches& caches,
                                           std::uint32_t connection_id) {
    if (!type_holds_limit(row)) return std::nullopt;
    std::string symbol = text_at(row, "market");
    // The size shown is what is still unfilled, taken from the row as it stands with no contract
    // size applied.
    const double left = number_at(row, "left");
    return new_order_row(connection_id, text_at(row, "orderId"), std::move(symbol),
                         text_is(json_member(row, "side"), "buy"), number_at(row, "price"), left);
}

}  // namespace

OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"POST", "/api/v4/orders", "", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload, const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    return read_futures_rows(&payload, [&caches, connection_id](const boost::json::value& row) {
        return read_futures_order(row, caches, connection_id);
    });
}

// The key check asks for the same summary as the futures balance, so a key that passes has already
// reached that endpoint.
KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"POST", "/api/v4/collateral-account/summary", "", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("POST", "/api/v4/collateral-account/summary", "", "");
}

BalanceCall spot_balance_call() { return signed_balance("POST", "/api/v4/trade-account/balance", "", ""); }

}  // namespace dudovevo::whitebit

namespace dudovevo::whitebit {

namespace json = boost::json;

namespace {

// The side is not a field of its own here: it comes from the sign of the amount. An amount of -2
// becomes a short of size 2, and 2 becomes a long of size 2.
std::optional<PositionRow> read_position(const json::value& row, [[maybe_unused]] const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    const double amount = f.n("amount");
    // A zero amount has no side, so the row is dropped before the sign is read.
    if (amount == 0.0) return std::nullopt;
    return position_row(f.t("market"), amount > 0, std::abs(amount), f.n("basePrice"),
                        f.n("liquidationPrice"), f.t("leverage"), connection_id);
}

}  // namespace

SignedCall positions_call() {
    return SignedCall{"POST", "/api/v4/collateral-account/positions/open", "", ""};
}

// The caches are captured by reference, which holds because the lambda is used within this call.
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

}  // namespace dudovevo::whitebit

namespace dudovevo::whitebit {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    return balance_with_rest(figure(&payload, "equity"), figure(&payload, "freeMargin"));
}

}  // namespace dudovevo::whitebit
