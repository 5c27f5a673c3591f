/*
 * Describes Bitfinex's signed calls for perpetual orders, positions and wallets, and reads their
 * replies. Rows are plain arrays, so values are picked by index, and "F0:" in the symbol marks a
 * perpetual. Rows are filtered first, by the cursor search for orders and by is_bitfinex_perp_row
 * for positions, and only then turned into the program's rows. Amounts are signed: the sign gives
 * the side and the absolute value the size.
 */
#include "venues/bitfinex/account.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/decimal_format.hpp"
#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/open_order_arms.hpp"
#include "venues/position_steps.hpp"
#include "venues/usdt_finders.hpp"

namespace dudovevo::bitfinex {

// Resting orders of the perpetual venue.
const boost::json::value* is_bitfinex_perp_limit_order(RowCursor& rows) {
    while (rows.at != rows.end) {
        // The cursor moves on before the row is tested, so the next call resumes after the row
        // returned here. Without that step the same row would be found again and again.
        const boost::json::value& row = *rows.at++;
        if (!row.is_array()) continue;
        const std::string symbol = json_text(json_element(&row, 3));
        // Element 3 is the symbol and 8 the order type: tBTCF0:USTF0 passes the symbol test,
        // tBTCUSD does not.
        if (symbol.find("F0:") != std::string::npos && text_is(json_element(&row, 8), "LIMIT")) return &row;
    }
    return nullptr;
}

OpenOrdersArm perp_open_orders_arm() {
    return OpenOrdersArm{.call = {"POST", "/v2/auth/r/orders", "", ""}, .read = read_perp_open_orders};
}

Result<OpenOrderList> read_perp_open_orders(const boost::json::value& payload,
                                            [[maybe_unused]] const VenueCaches& caches,
                                            std::uint32_t connection_id) {
    return read_found_rows(&payload, is_bitfinex_perp_limit_order,
                           [connection_id](const boost::json::value& row) {
                               // Element 6 is the amount still open: -0.5 becomes a sell of 0.5,
                               // and 0.5 a buy of the same size.
                               const double amount = json_number(json_element(&row, 6));
                               return new_order_row(connection_id, json_text(json_element(&row, 0)),
                                                    json_text(json_element(&row, 3)), amount > 0,
                                                    json_number(json_element(&row, 16)), std::fabs(amount));
                           });
}

KeyCheckArm key_check_arm() {
    // No request is given here; the check takes the futures balance road instead.
    return KeyCheckArm{.road = KeyCheckRoad::FuturesBalance, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("POST", "/v2/auth/r/wallets", "", ""); }

// The same request as for futures, since one wallets reply lists the wallets of both; picking the
// right row is left to the reader.
BalanceCall spot_balance_call() { return signed_balance("POST", "/v2/auth/r/wallets", "", ""); }

}  // namespace dudovevo::bitfinex

namespace dudovevo::bitfinex {

namespace json = boost::json;

bool is_bitfinex_perp_row(const json::value& element) {
    if (!element.is_array()) return false;
    const json::array& fields = element.get_array();
    // An empty row gets an empty symbol, which fails the "F0:" test below, so element 0 is not
    // touched when it does not exist.
    const std::string symbol = fields.empty() ? std::string() : json_text(fields[0]);
    // At least three elements are needed because the amount is read from index 2.
    if (symbol.find("F0:") == std::string::npos || fields.size() < 3) return false;
    const json::value& amount = fields[2];
    // The amount may be a number or a text; null and other kinds are refused, and so is zero,
    // which is no open position.
    return (amount.is_number() || amount.is_string()) && json_number(amount) != 0.0;
}

SignedCall positions_call() { return SignedCall{"POST", "/v2/auth/r/positions", "", ""}; }

Result<OpenPositionList> read_venue_positions(const json::value& payload,
                                              [[maybe_unused]] VenueCaches& caches,
                                              std::uint32_t connection_id) {
    return read_position_rows(&payload, [connection_id](const json::value& element) {
        if (!is_bitfinex_perp_row(element)) return std::optional<PositionRow>();
        const json::array& fields = element.get_array();
        // Reads 0.0 past the end of the row. The filter guarantees only elements 0 to 2, while 3,
        // 8 and 9 may be absent.
        auto at = [&fields](std::size_t i) { return i < fields.size() ? json_number(fields[i]) : 0.0; };
        // With -0.2 in element 2 and 60000 in element 3, this gives a short of 0.2 at 60000.
        return std::optional<PositionRow>(position_row(json_text(fields[0]), at(2) > 0, std::abs(at(2)),
                                                       at(3), at(8), format_trimmed_decimal(at(9)),
                                                       connection_id));
    });
}

boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id) {
    co_return co_await list_positions_call(session, positions_call(), read_venue_positions, connection_id);
}

}  // namespace dudovevo::bitfinex

namespace dudovevo::bitfinex {

namespace json = boost::json;

BalanceSummary read_futures_balance(const json::value& payload) {
    const json::value* row = find_margin_ustf0(json_array(&payload));
    const double total = json_number(json_element(row, 2));
    const json::value* free = json_element(row, 4);
    // The venue may leave the available figure null; the whole balance then counts as available. A
    // total of 250 gives 250 with null, but 180 when the element says 180.
    const double available = free == nullptr || free->is_null() ? total : json_number(free);
    return balance_with_rest(total, available);
}

}  // namespace dudovevo::bitfinex
