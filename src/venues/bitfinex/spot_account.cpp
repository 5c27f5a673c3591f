/*
 * Reads Bitfinex's positional reply arrays into spot balance and fill rows; a null row list gives
 * an empty result.
 */
#include "venues/bitfinex/spot_account.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "core/json.hpp"

namespace dudovevo::bitfinex {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_bitfinex_wallet_balance(JsonRows rows) {
    std::vector<SpotBalanceRow> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        const auto* type = row_element(row, 0);
        if (type == nullptr || !type->is_string() || type->get_string() != "exchange") continue;
        std::string coin = json_text(row_element(row, 1));
        // Bitfinex writes Tether as "UST", so the coin is renamed to the usual "USDT".
        if (coin == "UST") coin = "USDT";
        const double total = json_number(row_element(row, 2));
        const auto* available = row_element(row, 4);
        // Only a missing or null amount counts as unknown; a stated 0 stays 0 and does not become
        // the total.
        const bool none = available == nullptr || available->is_null();
        out.push_back({std::move(coin), total, none ? total : json_number(available)});
    }
    return out;
}

std::vector<SpotFill> read_bitfinex_fill_row(JsonRows rows) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        // The sign carries the side: -0.5 becomes a sell of 0.5.
        const double amount = json_number(row_element(row, 4));
        out.push_back({json_number(row_element(row, 5)), std::fabs(amount), amount > 0.0,
                       json_number(row_element(row, 2))});
    }
    return out;
}

}  // namespace dudovevo::bitfinex
