/*
 * Reads the spot balance and fill rows out of Kraken's replies, where the asset codes and trade
 * ids are member names rather than fields. Members are walked in sorted order, so the result does
 * not depend on the order of the reply.
 */
#include "venues/kraken/spot_account.hpp"

#include "core/json.hpp"

namespace dudovevo::kraken {

namespace json = boost::json;

std::vector<SpotBalanceRow> read_kraken_balance(JsonMembers members, const std::vector<SpotPairRow>& pairs) {
    std::vector<SpotBalanceRow> out;
    if (members == nullptr) return out;
    for (const auto* pair : sorted_members(*members)) {
        const json::value& row = pair->value();
        const double balance = row_number(row, "balance");
        // The last figure is what open orders leave free: a balance of 10 with 4 in hold_trade
        // gives 6.
        out.push_back(
            {kraken_asset_coin(pair->key(), pairs), balance, balance - row_number(row, "hold_trade")});
    }
    return out;
}

std::string kraken_asset_coin(std::string_view code, const std::vector<SpotPairRow>& pairs) {
    // The cached pairs go first because the prefix rule below would cut a real four-letter coin
    // that starts with X or Z.
    for (const auto& pair : pairs) {
        if (pair.base_code == code) return pair.display_base;
    }
    if (code == "ZUSD") return "USD";
    if (code == "XXBT" || code == "XBT") return "BTC";
    if (code == "XXDG" || code == "XDG") return "DOGE";
    // XETH becomes ETH and ZEUR becomes EUR; codes of another length pass unchanged.
    if (code.size() == 4 && (code[0] == 'X' || code[0] == 'Z')) return std::string(code.substr(1));
    return std::string(code);
}

std::vector<SpotFill> read_kraken_fill_row(JsonMembers rows, std::string_view wanted) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    // In the order of the trade ids, whatever order the reply had.
    for (const auto* pair : sorted_members(*rows)) {
        const json::value& row = pair->value();
        if (json_text(json_member(row, "pair")) != wanted) continue;
        out.push_back(read_fill(row, {"price", "vol", "type", "buy", "time"}));
    }
    return out;
}

}  // namespace dudovevo::kraken
