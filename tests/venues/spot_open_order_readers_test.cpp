/*
 * Checks how single open-order rows of several spot venues become an OrderRow or are left out.
 * Each table entry is parsed from JSON, passed through a small adapter to the venue's reader, and
 * flattened to one line of text for comparison. The adapters hide the readers' differing
 * parameters and pass connection id 4, which the flattening step checks on each row that is kept.
 * A new case needs a table entry, and a new venue needs an adapter as well.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "venues/binance/spot_orders.hpp"
#include "venues/bitfinex/spot_orders.hpp"
#include "venues/bitget/spot_orders.hpp"
#include "venues/bybit/spot_orders.hpp"
#include "venues/cdc/spot_orders.hpp"
#include "venues/htx/spot_orders.hpp"
#include "venues/hyperliquid/spot_orders.hpp"
#include "venues/json_of.hpp"
#include "venues/upbit/spot_orders.hpp"

namespace dudovevo {
namespace {

using RowReader = std::function<std::optional<OrderRow>(const boost::json::value& row)>;

// One row through one reader: "id symbol SIDE qty @ price", or "" when the row is left out.
struct ReaderRow {
    const char* name;
    RowReader read;
    const char* row;
    const char* line;
};

// A left-out row returns before the connection check, as it has no fields to read. That check does
// not stop the test, so a wrong id is reported along with any difference in the text. The price
// goes through json_double_text, which prints a whole number without a fraction, as in "@ 10".
std::string line_of(const std::optional<OrderRow>& row) {
    if (!row) return "";
    EXPECT_EQ(row->connection_id, 4u);
    return row->order_id + " " + row->symbol + " " + row->side + " " + row->qty_text + " @ " +
           json_double_text(row->price);
}

// The type must be exactly "Limit", and the side is BUY for exactly "Buy"; "buy", 1, null or no
// side at all give SELL. The quantity is what remains: qty 0.5 less cumExecQty 0.2 gives 0.3. It
// is not clamped, so 1 less 2 gives -1. A missing or unreadable price becomes 0.
std::optional<OrderRow> bybit_row(const boost::json::value& row) {
    return bybit::read_bybit_open_order(row, 4);
}
std::optional<OrderRow> binance_row(const boost::json::value& row) {
    return binance::read_binance_open_order(row, 4);
}
std::optional<OrderRow> htx_row(const boost::json::value& row) { return htx::read_htx_open_order(row, 4); }
std::optional<OrderRow> bitget_row(const boost::json::value& row) {
    return bitget::read_bitget_open_order(row, 4);
}
// Bitfinex rows are arrays read by position: id at 0, symbol at 3, signed amount at 6, type at 8
// and price at 16. The sign gives the side, so -0.25 becomes SELL 0.25, and zero counts as SELL. A
// row too short to hold the type is left out, but one that ends before the price is kept with
// price 0.
std::optional<OrderRow> bitfinex_row(const boost::json::value& row) {
    return bitfinex::read_bitfinex_open_order(row, 4);
}
// Shares the Upbit reader; the venue id decides the symbol's form. For Bithumb the market is
// turned around at its first dash, so "KRW-BTC-X" becomes "BTC-X_KRW", and a name without a dash
// stays whole. Upbit keeps "KRW-BTC" as it came.
std::optional<OrderRow> bithumb_row(const boost::json::value& row) {
    return upbit::read_upbit_open_order(row, VenueId::BithumbKrw, 4);
}
std::optional<OrderRow> upbit_row(const boost::json::value& row) {
    return upbit::read_upbit_open_order(row, VenueId::UpbitKrw, 4);
}
// Perpetual instruments are left out even when the order is a limit, as "BTCUSD-PERP" shows. The
// quantity is the remainder: 2 less 0.5 gives 1.5.
std::optional<OrderRow> cdc_row(const boost::json::value& row) { return cdc::read_cdc_open_order(row, 4); }
std::optional<OrderRow> hl_row(const boost::json::value& row) {
    // Translates the coin code into a display pair. A coin with no entry, such as "@1", has its
    // row left out rather than shown under the raw code.
    static const std::map<std::string, std::string, std::less<>> kPairs = {{"@107", "HYPE/USDC"}};
    return hyperliquid::read_hl_open_order(row, kPairs, 4);
}

const ReaderRow kRows[] = {
    {"bybit lower-case limit", bybit_row, R"({"orderType":"limit","orderId":"1"})", ""},
    {"bybit market", bybit_row, R"({"orderType":"Market","orderId":"1"})", ""},
    {"bybit lower-case buy sells", bybit_row,
     R"({"orderType":"Limit","orderId":"1","symbol":"S","side":"buy"})", "1 S SELL 0 @ 0"},
    {"bybit numeric side sells", bybit_row, R"({"orderType":"Limit","orderId":"1","symbol":"S","side":1})",
     "1 S SELL 0 @ 0"},
    {"bybit null side sells", bybit_row, R"({"orderType":"Limit","orderId":"1","symbol":"S","side":null})",
     "1 S SELL 0 @ 0"},
    {"bybit remaining", bybit_row,
     R"({"orderType":"Limit","orderId":"1","symbol":"S","side":"Buy","price":"10","qty":"0.5","cumExecQty":"0.2"})",
     "1 S BUY 0.3 @ 10"},
    {"bybit nothing filled", bybit_row,
     R"({"orderType":"Limit","orderId":"1","symbol":"S","side":"Buy","qty":"0.5"})", "1 S BUY 0.5 @ 0"},
    {"bybit overfilled", bybit_row,
     R"({"orderType":"Limit","orderId":"1","symbol":"S","qty":"1","cumExecQty":"2"})", "1 S SELL -1 @ 0"},
    {"bybit numeric price", bybit_row, R"({"orderType":"Limit","orderId":"1","symbol":"S","price":10.5})",
     "1 S SELL 0 @ 10.5"},
    {"bybit unreadable price", bybit_row, R"({"orderType":"Limit","orderId":"1","symbol":"S","price":"ten"})",
     "1 S SELL 0 @ 0"},
    {"binance maker only", binance_row, R"({"type":"LIMIT_MAKER","orderId":1})", ""},
    {"htx buy limit", htx_row,
     R"({"type":"buy-limit","id":1,"symbol":"btcusdt","amount":"2","filled-amount":"0.5"})",
     "1 btcusdt BUY 1.5 @ 0"},
    {"htx sell limit", htx_row, R"({"type":"sell-limit","id":2,"symbol":"s"})", "2 s SELL 0 @ 0"},
    {"htx stop limit", htx_row, R"({"type":"buy-stop-limit","id":3,"symbol":"s"})", "3 s BUY 0 @ 0"},
    {"htx maker only", htx_row, R"({"type":"buy-limit-maker","id":4})", ""},
    {"htx market", htx_row, R"({"type":"buy-market","id":5})", ""},
    {"htx short type", htx_row, R"({"type":"limit","id":6})", ""},
    {"bitget unfilled", bitget_row,
     R"({"orderType":"limit","orderId":"1","symbol":"S","priceAvg":"0","price":"101.5"})",
     "1 S SELL 0 @ 101.5"},
    {"bitget only the average", bitget_row,
     R"({"orderType":"limit","orderId":"1","symbol":"S","priceAvg":"101.5"})", "1 S SELL 0 @ 101.5"},
    {"bitget partly filled rests at its limit", bitget_row,
     R"({"orderType":"limit","orderId":"1","symbol":"S","side":"sell","priceAvg":"101.5","price":"100"})",
     "1 S SELL 0 @ 100"},
    {"bitfinex sell", bitfinex_row, R"([7,0,0,"tBTCUSD",0,0,-0.25,0,"EXCHANGE LIMIT",0,0,0,0,0,0,0,65000])",
     "7 tBTCUSD SELL 0.25 @ 65000"},
    {"bitfinex eight elements", bitfinex_row, R"([7,0,0,"tBTCUSD",0,0,1,0])", ""},
    {"bitfinex margin limit", bitfinex_row, R"([7,0,0,"tBTCUSD",0,0,1,0,"LIMIT",0,0,0,0,0,0,0,1])", ""},
    {"bitfinex twelve elements", bitfinex_row, R"([7,0,0,"tBTCUSD",0,0,1,0,"EXCHANGE LIMIT",0,0,0])",
     "7 tBTCUSD BUY 1 @ 0"},
    {"bitfinex zero amount", bitfinex_row, R"([7,0,0,"tBTCUSD",0,0,0,0,"EXCHANGE LIMIT"])",
     "7 tBTCUSD SELL 0 @ 0"},
    {"bithumb market turned", bithumb_row,
     R"({"ord_type":"limit","uuid":"u","market":"KRW-BTC","side":"bid"})", "u BTC_KRW BUY 0 @ 0"},
    {"bithumb split at the first dash", bithumb_row,
     R"({"ord_type":"limit","uuid":"u","market":"KRW-BTC-X"})", "u BTC-X_KRW SELL 0 @ 0"},
    {"bithumb without a dash", bithumb_row, R"({"ord_type":"limit","uuid":"u","market":"BTC"})",
     "u BTC SELL 0 @ 0"},
    {"upbit keeps its market", upbit_row, R"({"ord_type":"limit","uuid":"u","market":"KRW-BTC"})",
     "u KRW-BTC SELL 0 @ 0"},
    {"cdc perpetual", cdc_row, R"({"order_type":"LIMIT","order_id":"1","instrument_name":"BTCUSD-PERP"})",
     ""},
    {"cdc spot", cdc_row,
     R"({"order_type":"LIMIT","order_id":"1","instrument_name":"BTC_USDT","side":"BUY","limit_price":"5",
        "quantity":"2","cumulative_quantity":"0.5"})",
     "1 BTC_USDT BUY 1.5 @ 5"},
    {"cdc market", cdc_row, R"({"order_type":"MARKET","order_id":"1","instrument_name":"BTC_USDT"})", ""},
    {"hl coin not in the map", hl_row, R"({"coin":"@1","oid":1,"side":"B"})", ""},
    {"hl ask", hl_row, R"({"coin":"@107","oid":123456789,"side":"A","limitPx":"20","sz":"3"})",
     "123456789 HYPE/USDC SELL 3 @ 20"},
    {"hl lower-case bid sells", hl_row, R"({"coin":"@107","oid":2,"side":"b"})", "2 HYPE/USDC SELL 0 @ 0"},
    {"hl bid", hl_row, R"({"coin":"@107","oid":3,"side":"B"})", "3 HYPE/USDC BUY 0 @ 0"},
};

TEST(SpotOpenOrderReaders, EachRowKeptOrLeftOut) {
    for (const ReaderRow& r : kRows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(line_of(r.read(json_of(r.row))), r.line);
    }
}

}  // namespace
}  // namespace dudovevo
