/*
 * Turns the raw trade rows of exchange replies into plain fills of price, quantity, side and time.
 * Where the side is a plain member, the reader hands a Shape of member names to read_rows, which
 * runs read_one over each row. Kraken and Hyperliquid drop the rows of other pairs first and then
 * call read_one themselves, while HTX and Bitfinex code the side in a way a Shape cannot express
 * and build the fill by hand. The buy-only readers and the time comparisons work on raw rows, and
 * no state is kept between calls.
 */
#include "venues/spot_fill_readers.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <string>

#include "core/json.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

double number(const json::value& row, std::string_view key) { return json_number(json_member(row, key)); }

bool is_text(const json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->get_string() == text;
}

bool is_true(const json::value* v) { return v != nullptr && v->is_bool() && v->get_bool(); }

// Filled by position with five members of one type, so two swapped names would still compile and
// read the wrong member.
struct Shape {
    std::string_view price;
    std::string_view qty;
    std::string_view side;
    std::string_view buy_text;  // empty: the side member is JSON true
    std::string_view time;
};

SpotFill read_one(const json::value& row, const Shape& shape) {
    const auto* side = json_member(row, shape.side);
    // A side that is missing or spelled otherwise gives false, so the row stays in the list as a
    // sell instead of being dropped.
    const bool buy = shape.buy_text.empty() ? is_true(side) : is_text(side, shape.buy_text);
    return {number(row, shape.price), number(row, shape.qty), buy, number(row, shape.time)};
}

std::vector<SpotFill> read_rows(const json::array* rows, const Shape& shape) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) out.push_back(read_one(row, shape));
    return out;
}

const json::value* element(const json::value& row, std::size_t index) {
    const auto* array = row.if_array();
    // The null test has to come first, as size() is read through the pointer. Index 5 of a
    // five-element row gives nullptr.
    return array == nullptr || index >= array->size() ? nullptr : &(*array)[index];
}

// The arguments are swapped to sort downwards: for a = 200 and b = 100, 100 orders before 200, so
// a is newer. strong_order also ranks NaN, which a plain > would not, and so keeps the ordering
// valid for a sort.
bool newer(double a, double b) { return std::strong_order(b, a) == std::strong_ordering::less; }

}  // namespace

std::vector<SpotFill> read_binance_fill_row(const json::array* rows) {
    return read_rows(rows, {"price", "qty", "isBuyer", {}, "time"});
}
std::vector<SpotFill> read_bybit_fill_row(const json::array* rows) {
    // The match is case-sensitive: "buy" here would turn each buy into a sell.
    return read_rows(rows, {"execPrice", "execQty", "side", "Buy", "execTime"});
}
std::vector<SpotFill> read_okx_fill_row(const json::array* rows) {
    return read_rows(rows, {"fillPx", "fillSz", "side", "buy", "ts"});
}
std::vector<SpotFill> read_bitget_fill_row(const json::array* rows) {
    return read_rows(rows, {"priceAvg", "size", "side", "buy", "cTime"});
}
std::vector<SpotFill> read_gate_fill_row(const json::array* rows) {
    return read_rows(rows, {"price", "amount", "side", "buy", "create_time_ms"});
}
std::vector<SpotFill> read_kucoin_fill_row(const json::array* rows) {
    return read_rows(rows, {"price", "size", "side", "buy", "createdAt"});
}
std::vector<SpotFill> read_xt_fill_row(const json::array* rows) {
    return read_rows(rows, {"price", "quantity", "orderSide", "BUY", "time"});
}
std::vector<SpotFill> read_whitebit_fill_row(const json::array* rows) {
    return read_rows(rows, {"price", "amount", "side", "buy", "time"});
}
std::vector<SpotFill> read_cdc_fill_row(const json::array* rows) {
    return read_rows(rows, {"traded_price", "traded_quantity", "side", "BUY", "create_time"});
}

std::vector<SpotFill> read_htx_fill_row(const json::array* rows) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        // The side is only the front of a longer text: "buy-limit" is a buy, "sell-limit" is not.
        const bool buy = json_text(json_member(row, "type")).starts_with("buy");
        out.push_back({number(row, "price"), number(row, "filled-amount"), buy, number(row, "created-at")});
    }
    return out;
}

// Rows are arrays read by position: time at 2, signed amount at 4, price at 5. The sign carries
// the side, so -0.5 becomes a sell of 0.5, and an amount of 0 counts as a sell.
std::vector<SpotFill> read_bitfinex_fill_row(const json::array* rows) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        const double amount = json_number(element(row, 4));
        out.push_back(
            {json_number(element(row, 5)), std::fabs(amount), amount > 0.0, json_number(element(row, 2))});
    }
    return out;
}

std::vector<SpotFill> read_kraken_fill_row(const json::object* rows, std::string_view wanted) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    // In the order of the trade ids, whatever order the reply had.
    std::vector<const json::key_value_pair*> sorted;
    for (const auto& pair : *rows) sorted.push_back(&pair);
    // Sorts pointers into the reply, so no row is copied. Keys compare as text, which puts "T10"
    // before "T9".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->key() < b->key(); });
    for (const auto* pair : sorted) {
        const json::value& row = pair->value();
        // Must come before read_one, since a SpotFill is built without the pair and could not be
        // filtered afterwards.
        if (json_text(json_member(row, "pair")) != wanted) continue;
        out.push_back(read_one(row, {"price", "vol", "type", "buy", "time"}));
    }
    return out;
}

std::vector<SpotFill> read_hyperliquid_fill_row(const json::array* rows, std::string_view wanted) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        if (json_text(json_member(row, "coin")) != wanted) continue;
        out.push_back(read_one(row, {"px", "sz", "side", "B", "time"}));
    }
    return out;
}

// The time is not carried over, so the result simply follows the order of the input; a caller that
// needs the newest first has to sort the raw rows beforehand.
std::vector<BuyFill> read_binance_spot_fill(std::span<const json::value> rows) {
    std::vector<BuyFill> out;
    for (const auto& row : rows) {
        if (is_true(json_member(row, "isBuyer"))) out.push_back({number(row, "price"), number(row, "qty")});
    }
    return out;
}

std::vector<BuyFill> read_bybit_spot_fill(std::span<const json::value> rows) {
    std::vector<BuyFill> out;
    for (const auto& row : rows) {
        if (is_text(json_member(row, "side"), "Buy"))
            out.push_back({number(row, "execPrice"), number(row, "execQty")});
    }
    return out;
}

bool compare_by_time(const json::value& a, const json::value& b) {
    return newer(number(a, "time"), number(b, "time"));
}

bool compare_by_exec_time(const json::value& a, const json::value& b) {
    return newer(number(a, "execTime"), number(b, "execTime"));
}

// Returns pointers into `rows`, which must outlive the result and stay unchanged. "BTC" is kept,
// "@107" and "PURR/USDC" are not; an empty coin text holds neither mark and is kept too.
std::vector<const json::value*> is_row_for_coin(const json::array& rows) {
    std::vector<const json::value*> out;
    for (const auto& row : rows) {
        const std::string coin = json_text(json_member(row, "coin"));
        if (coin.find_first_of("@/") == std::string::npos) out.push_back(&row);
    }
    return out;
}

}  // namespace dudovevo
