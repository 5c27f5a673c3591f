#include "venues/spot_balance_readers.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

double number(const json::value& row, std::string_view key) { return json_number(json_member(row, key)); }

std::string text(const json::value& row, std::string_view key) { return json_text(json_member(row, key)); }

// total and free as sums of named members, each list may be one member long.
struct Shape {
    std::string_view coin;
    bool upper = false;
    std::initializer_list<std::string_view> total;
    std::initializer_list<std::string_view> free_plus;
    std::string_view free_minus = {};
};

double sum(const json::value& row, std::initializer_list<std::string_view> keys) {
    double out = 0.0;
    bool first = true;
    for (auto key : keys) {
        out = first ? number(row, key) : out + number(row, key);
        first = false;
    }
    return out;
}

std::vector<SpotBalanceRow> read_rows(JsonRows rows, const Shape& shape) {
    std::vector<SpotBalanceRow> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        std::string coin = text(row, shape.coin);
        double free = sum(row, shape.free_plus);
        if (!shape.free_minus.empty()) free = free - number(row, shape.free_minus);
        out.push_back({shape.upper ? upper_case(coin) : std::move(coin), sum(row, shape.total), free});
    }
    return out;
}

const json::value* element(const json::value& row, std::size_t index) {
    const auto* array = row.if_array();
    return array == nullptr || index >= array->size() ? nullptr : &(*array)[index];
}

}  // namespace

std::vector<SpotBalanceRow> read_okx_balance(JsonRows rows) {
    return read_rows(rows, {"ccy", false, {"cashBal"}, {"availBal"}});
}

std::vector<SpotBalanceRow> read_gate_balance(JsonRows rows) {
    return read_rows(rows, {"currency", false, {"available", "locked"}, {"available"}});
}

std::vector<SpotBalanceRow> read_kucoin_balance(JsonRows rows) {
    return read_rows(rows, {"currency", false, {"balance"}, {"available"}});
}

std::vector<SpotBalanceRow> read_xt_balance(JsonRows rows) {
    return read_rows(rows, {"currency", true, {"totalAmount"}, {"availableAmount"}});
}

std::vector<SpotBalanceRow> read_hyperliquid_spot_balance(JsonRows rows) {
    return read_rows(rows, {"coin", true, {"total"}, {"total"}, "hold"});
}

std::vector<SpotBalanceRow> read_upbit_balance(JsonRows rows) {
    return read_rows(rows, {"currency", true, {"balance", "locked"}, {"balance"}});
}

std::vector<SpotBalanceRow> read_lbank_balance(JsonRows rows) {
    return read_rows(rows, {"asset", true, {"free", "locked"}, {"free"}});
}

std::vector<SpotBalanceRow> read_bitget_balance(JsonRows rows) {
    return read_rows(rows, {"coin", false, {"available", "frozen", "locked"}, {"available"}});
}

std::vector<SpotBalanceRow> read_cdc_balance(JsonRows rows) {
    return read_rows(rows, {"instrument_name", false, {"quantity"}, {"quantity"}, "reserved_qty"});
}

std::vector<SpotBalanceRow> read_asset_balance(JsonRows rows) {
    return read_rows(rows, {"asset", false, {"free", "locked"}, {"free"}});
}

std::vector<SpotBalanceRow> read_bybit_coin_balance(JsonRows rows) {
    return read_rows(rows, {"coin", false, {"walletBalance"}, {"walletBalance"}, "locked"});
}

std::vector<SpotBalanceRow> read_whitebit_balance(JsonMembers members) {
    std::vector<SpotBalanceRow> out;
    if (members == nullptr) return out;
    // Sorted by name, byte by byte, whatever order the reply had.
    std::vector<const json::key_value_pair*> sorted;
    for (const auto& pair : *members) sorted.push_back(&pair);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->key() < b->key(); });
    for (const auto* pair : sorted) {
        const json::value& row = pair->value();
        out.push_back({upper_case(pair->key()), number(row, "available") + number(row, "freeze"),
                       number(row, "available")});
    }
    return out;
}

std::string kraken_asset_coin(std::string_view code, const std::vector<SpotPairRow>& pairs) {
    for (const auto& pair : pairs) {
        if (pair.base_code == code) return pair.display_base;
    }
    if (code == "ZUSD") return "USD";
    if (code == "XXBT" || code == "XBT") return "BTC";
    if (code == "XXDG" || code == "XDG") return "DOGE";
    if (code.size() == 4 && (code[0] == 'X' || code[0] == 'Z')) return std::string(code.substr(1));
    return std::string(code);
}

std::vector<SpotBalanceRow> read_kraken_balance(JsonMembers members, const std::vector<SpotPairRow>& pairs) {
    std::vector<SpotBalanceRow> out;
    if (members == nullptr) return out;
    std::vector<const json::key_value_pair*> sorted;
    for (const auto& pair : *members) sorted.push_back(&pair);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->key() < b->key(); });
    for (const auto* pair : sorted) {
        const json::value& row = pair->value();
        const double balance = number(row, "balance");
        out.push_back({kraken_asset_coin(pair->key(), pairs), balance, balance - number(row, "hold_trade")});
    }
    return out;
}

std::vector<SpotBalanceRow> read_bitfinex_wallet_balance(JsonRows rows) {
    std::vector<SpotBalanceRow> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        const auto* type = element(row, 0);
        if (type == nullptr || !type->is_string() || type->get_string() != "exchange") continue;
        std::string coin = json_text(element(row, 1));
        if (coin == "UST") coin = "USDT";
        const double total = json_number(element(row, 2));
        const auto* available = element(row, 4);
        const bool none = available == nullptr || available->is_null();
        out.push_back({std::move(coin), total, none ? total : json_number(available)});
    }
    return out;
}

std::vector<SpotBalanceRow> read_htx_balance_sums(JsonRows rows) {
    std::vector<SpotBalanceRow> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        std::string coin = upper_case(text(row, "currency"));
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& r) { return r.coin == coin; });
        if (it == out.end()) it = out.insert(out.end(), SpotBalanceRow{std::move(coin), 0.0, 0.0});
        const double balance = number(row, "balance");
        it->total += balance;
        const auto* type = json_member(row, "type");
        if (type != nullptr && type->is_string() && type->get_string() == "trade") it->free += balance;
    }
    return out;
}

}  // namespace dudovevo
