/*
 * Describes the account calls for the perpetual venue and turns their payloads into open orders,
 * positions and balance figures. Order and position rows come from the payload's data array and
 * are kept when the instrument name ends in -PERP. The key check and both balance calls use the
 * same private/user-balance method, so a key is tested by a request the account view needs anyway.
 */
#include "venues/cdc/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::cdc {

// Resting orders of the perpetual venue.
const boost::json::value* is_cdc_perp_limit_order(RowCursor& rows) {
    while (rows.at != rows.end) {
        // The cursor moves on before the row is tested, so the next call resumes after the row
        // returned here. Without that a caller looping until null would get the same row again.
        const boost::json::value& row = *rows.at++;
        const std::string name = text_at(row, "instrument_name");
        if (text_is(json_member(row, "order_type"), "LIMIT") && name.ends_with("-PERP")) return &row;
    }
    return nullptr;
}

// Pairs the request with its reader; the body is empty, so no instrument is named and the
// filtering falls to the reader.
OpenOrdersArm open_orders_arm() {
    return OpenOrdersArm{.call = {"POST", "private/get-open-orders", "", ""}, .read = read_open_orders};
}

Result<OpenOrderList> read_open_orders(const boost::json::value& payload,
                                       [[maybe_unused]] const VenueCaches& caches,
                                       std::uint32_t connection_id) {
    // The finder picks the rows and the lambda converts them, so the conversion can assume a limit
    // order on a perpetual.
    return read_found_rows(json_member(payload, "data"), is_cdc_perp_limit_order,
                           [connection_id](const boost::json::value& row) {
                               // The last value is what remains to fill: quantity 5 with
                               // cumulative_quantity 2 gives 3.
                               return new_order_row(
                                   connection_id, text_at(row, "order_id"), text_at(row, "instrument_name"),
                                   text_is(json_member(row, "side"), "BUY"), number_at(row, "limit_price"),
                                   number_at(row, "quantity") - number_at(row, "cumulative_quantity"));
                           });
}

// Any key able to read the balance passes this check; nothing is ordered or changed by it.
KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"POST", "private/user-balance", "", ""}, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("POST", "private/user-balance", "", ""); }

// Same request as the futures balance, since one call reports the account for both views.
BalanceCall spot_balance_call() { return signed_balance("POST", "private/user-balance", "", ""); }

}  // namespace dudovevo::cdc

namespace dudovevo::cdc {

namespace json = boost::json;

namespace {

std::optional<PositionRow> read_position(const json::value& row, [[maybe_unused]] const VenueCaches& caches,
                                         std::uint32_t connection_id) {
    const PositionFields f(row);
    // This test must come before the division below, because it also rejects a zero quantity.
    if (!is_cdc_perp_position(row)) return std::nullopt;
    const double quantity = f.n("quantity");
    // The sign of quantity gives the side, and size and cost per unit are magnitudes. A quantity
    // of -2 with open_pos_cost -100 becomes a short of 2 at 50. The sixth value is a fixed
    // "cross", not read from the row.
    return position_row(f.t("instrument_name"), quantity > 0, std::abs(quantity),
                        std::abs(f.n("open_pos_cost") / quantity), 0.0, "cross", connection_id);
}

}  // namespace

// Flat positions are refused along with other instruments, which read_position relies on.
bool is_cdc_perp_position(const json::value& row) {
    const std::string name = json_text(json_member(row, "instrument_name"));
    return json_number(json_member(row, "quantity")) != 0.0 && name.size() >= 5 && name.ends_with("-PERP");
}

SignedCall positions_call() { return SignedCall{"POST", "private/get-positions", "", ""}; }

Result<OpenPositionList> read_venue_positions(const json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id) {
    // The caches are captured by reference, so the lambda must not outlive this call.
    return read_position_rows(json_member(payload, "data"), [&caches, connection_id](const json::value& row) {
        return read_position(row, caches, connection_id);
    });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    // The call and its reader are handed over together; a change to the request must keep a
    // payload that read_venue_positions understands.
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::cdc

namespace dudovevo::cdc {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    // The figures are taken from the first entry of data alone; further entries are ignored.
    const json::value* account = json_element(json_member(payload, "data"), 0);
    return BalanceSummary{figure(account, "total_margin_balance"), figure(account, "total_available_balance"),
                          figure(account, "total_initial_margin")};
}

}  // namespace dudovevo::cdc
