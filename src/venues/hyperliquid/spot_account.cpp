/*
 * Turns Hyperliquid balance and fill rows into the shared spot row types, and picks out the fills
 * that are not spot. Null fill rows read as an empty list.
 */
#include "venues/hyperliquid/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::hyperliquid {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_hyperliquid_spot_balance(JsonRows rows) {
    return read_balance_rows(rows, {"coin", true, {"total"}, {"total"}, "hold"});
}

std::vector<SpotFill> read_hyperliquid_fill_row(JsonRows rows, std::string_view wanted) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        if (json_text(json_member(row, "coin")) != wanted) continue;
        out.push_back(read_fill(row, {"px", "sz", "side", "B", "time"}));
    }
    return out;
}

// The pointers lead into `rows`, which must outlive the result. A coin "BTC" is kept, while "@107"
// and "PURR/USDC" are dropped.
std::vector<const json::value*> is_row_for_coin(const json::array& rows) {
    std::vector<const json::value*> out;
    for (const auto& row : rows) {
        const std::string coin = json_text(json_member(row, "coin"));
        if (coin.find_first_of("@/") == std::string::npos) out.push_back(&row);
    }
    return out;
}

}  // namespace dudovevo::hyperliquid
