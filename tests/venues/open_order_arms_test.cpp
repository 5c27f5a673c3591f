/*
 * Feeds JSON replies to the open-order readers of the futures venues and checks which rows
 * survive, and with what side, open size and price. A reader takes the payload, the caches with
 * the contract sizes and a connection id; its result is flattened to text lines so that one table
 * can serve many venues. Further tests cover the cut flag on a full page, the requests the arms
 * build, the form of the grvt account id, and how a row finder moves its cursor.
 */
#include "venues/open_order_arms.hpp"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "venues/json_of.hpp"
#include "venues/venue_caches.hpp"

namespace dudovevo {
namespace {

// One row as a line: "id symbol SIDE qty @ price".
std::string line_of(const OrderRow& row) {
    // The tests hand the readers connection id 7, so a row stamped with another id grows a suffix
    // and no longer equals its expected line.
    return row.order_id + " " + row.symbol + " " + row.side + " " + row.qty_text + " @ " +
           json_double_text(row.price) + (row.connection_id == 7 ? "" : " on another connection");
}

// The lines of what a reader gave, or "error: text".
std::vector<std::string> lines_of(const Result<OpenOrderList>& list) {
    if (!list) return {"error: " + list.error().text};
    std::vector<std::string> out;
    for (const OrderRow& row : list->rows) out.push_back(line_of(row));
    // None of the table's expected lists holds "cut", so the table also checks that these short
    // replies are not marked.
    if (list->cut) out.push_back("cut");
    return out;
}

// Expected lines are in reply order, and a row the reader drops has no line. An empty list means
// success without orders, which is different from an "error:" line.
struct ReaderCase {
    const char* name;
    FuturesRowsReader read;
    const char* payload;
    std::vector<std::string> lines;
};

// Contract sizes the reader tables count with; other symbols count 1.0.
void seed(VenueCaches& caches) {
    // The first number is coins per contract: 3 contracts of BTC-USDT-SWAP at 0.01 read as 0.03,
    // and 4 ordered less 2 filled of XBTUSDT at 0.5 read as 1. BTC-USDT in the htx row has no
    // entry here, so its 3 open contracts stay 3.
    caches.set_contract_specs(
        {{"BTC-USDT-SWAP", {0.01, 2}}, {"BTC_USDT", {0.0001, 0}}, {"XBTUSDT", {0.5, 0}}});
}

// Quantity is what is still open: bitget's 2 less 0.5 filled gives 1.5, while gate and whitebit
// name the remainder in left. Case matters in order types: bitget drops "Limit", phemex drops
// "LIMIT". mexc takes type 2.9 but drops 5, and its sides 1 and 2 buy while 3 sells. Coin-margined
// contracts are divided by the price: 3 * 100 / 50000 = 0.006 for BTC, 3 * 10 / 2000 = 0.015 for
// ETH, and price 0 gives 0. Bitfinex rows are arrays with the signed amount at index 6 and the
// price at index 16.
const ReaderCase kReaderCases[] = {
    {"okx contracts turn into coins",
     okx::read_open_orders,
     R"([{"ordType":"limit","ordId":"1","instId":"BTC-USDT-SWAP","side":"buy","px":"100","sz":"3","accFillSz":"0"},
         {"ordType":"market","ordId":"2","instId":"BTC-USDT-SWAP","side":"buy","px":"100","sz":"3"},
         {"ordType":"limit","ordId":"3","instId":"ETH-USDT-SWAP","side":"sell","px":"5","sz":"2","accFillSz":"0.5"}])",
     {"1 BTC-USDT-SWAP BUY 0.03 @ 100", "3 ETH-USDT-SWAP SELL 1.5 @ 5"}},
    {"okx null is no orders", okx::read_open_orders, "null", {}},
    {"okx an object where rows belong", okx::read_open_orders, R"({"a":1})", {"error: unexpected reply"}},
    {"bitget in its list",
     bitget::read_open_orders,
     R"({"entrustedList":[{"orderType":"limit","orderId":"9","symbol":"BTCUSDT","side":"sell","price":"101.5",
         "size":"2","baseVolume":"0.5"},{"orderType":"Limit","orderId":"8"}]})",
     {"9 BTCUSDT SELL 1.5 @ 101.5"}},
    {"bitget without its list", bitget::read_open_orders, R"({"list":[]})", {"error: unexpected reply"}},
    {"bitget with a null list", bitget::read_open_orders, R"({"entrustedList":null})", {}},
    {"gate sign of size is the side",
     gate::read_open_orders,
     R"([{"id":11,"contract":"BTC_USDT","size":-5,"left":-5,"price":"50000"},
         {"id":12,"contract":"ETH_USDT","size":2,"left":1,"price":"3000"}])",
     {"11 BTC_USDT SELL 0.0005 @ 50000", "12 ETH_USDT BUY 1 @ 3000"}},
    {"mexc integers",
     mexc::read_open_orders,
     R"([{"orderType":1,"orderId":"1","symbol":"BTC_USDT","side":2,"price":50000,"vol":30,"dealVol":10},
         {"orderType":2.9,"orderId":"2","symbol":"X","side":3,"price":1,"vol":1},
         {"orderType":5,"orderId":"3","symbol":"X","side":1,"price":1,"vol":1},
         {"orderType":"1","orderId":"4","symbol":"X","side":"1","price":1,"vol":1}])",
     {"1 BTC_USDT BUY 0.002 @ 50000", "2 X SELL 1 @ 1", "4 X BUY 1 @ 1"}},
    {"bingx in orders",
     bingx::read_open_orders,
     R"({"orders":[{"type":"LIMIT","orderId":5,"symbol":"BTC-USDT","side":"BUY","price":"1","origQty":"1",
         "executedQty":"1"},{"type":"Limit","orderId":6}]})",
     {"5 BTC-USDT BUY 0 @ 1"}},
    {"htx contracts",
     htx::read_open_orders,
     R"({"orders":[{"order_price_type":"limit","order_id_str":"77","contract_code":"BTC-USDT","direction":"sell",
         "price":60000,"volume":4,"trade_volume":1}]})",
     {"77 BTC-USDT SELL 3 @ 60000"}},
    {"blofin contracts",
     blofin::read_open_orders,
     R"([{"orderType":"limit","orderId":"1","instId":"BTC-USDT-SWAP","side":"buy","price":"10","size":"2",
         "filledSize":"1"}])",
     {"1 BTC-USDT-SWAP BUY 0.01 @ 10"}},
    {"xt contracts",
     xt::read_open_orders,
     R"({"items":[{"orderType":"LIMIT","orderId":"1","symbol":"BTC_USDT","orderSide":"SELL","price":"10",
         "origQty":"20","executedQty":"10"}]})",
     {"1 BTC_USDT SELL 0.001 @ 10"}},
    {"bitunix in orderList",
     bitunix::read_open_orders,
     R"({"orderList":[{"orderType":"LIMIT","orderId":"1","symbol":"BTCUSDT","side":"BUY","price":"10",
         "qty":"1","tradeQty":"2"}]})",
     {"1 BTCUSDT BUY -1 @ 10"}},
    {"whitebit any type holding limit",
     whitebit::read_open_orders,
     R"([{"type":"margin limit","orderId":1,"market":"BTC_PERP","side":"buy","price":"10","left":"0.5"},
         {"type":"market","orderId":2},{"type":"stop limit","orderId":3,"market":"M","side":"sell","left":1}])",
     {"1 BTC_PERP BUY 0.5 @ 10", "3 M SELL 1 @ 0"}},
    {"kraken symbols upper-cased, no contract size",
     kraken::read_open_orders,
     R"({"openOrders":[{"orderType":"lmt","order_id":"a","symbol":"pf_xbtusd","side":"buy","limitPrice":9,
         "unfilledSize":2},{"orderType":"stp","order_id":"b"}]})",
     {"a PF_XBTUSD BUY 2 @ 9"}},
    {"cdc perpetual limits only",
     cdc::read_open_orders,
     R"({"data":[{"order_type":"LIMIT","order_id":"1","instrument_name":"BTCUSD-PERP","side":"BUY",
         "limit_price":"5","quantity":"3","cumulative_quantity":"1"},
         {"order_type":"LIMIT","order_id":"2","instrument_name":"BTC_USDT"},
         {"order_type":"LIMIT","order_id":"3","instrument_name":"-PERP","side":"SELL"},
         {"order_type":"MARKET","order_id":"4","instrument_name":"ETHUSD-PERP"}]})",
     {"1 BTCUSD-PERP BUY 2 @ 5", "3 -PERP SELL 0 @ 0"}},
    {"orangex",
     orangex::read_open_orders,
     R"([{"order_type":"limit","order_id":"1","instrument_name":"BTC-USDT-PERPETUAL","direction":"buy",
         "price":"5","amount":"3","filled_amount":"1"}])",
     {"1 BTC-USDT-PERPETUAL BUY 2 @ 5"}},
    {"weex",
     weex::read_open_orders,
     R"([{"type":"LIMIT","orderId":"1","symbol":"BTCUSDT","side":"SELL","price":"5","origQty":"3",
         "executedQty":"1"}])",
     {"1 BTCUSDT SELL 2 @ 5"}},
    {"kucoin contracts in items",
     kucoin::read_open_orders,
     R"({"items":[{"type":"limit","id":"k1","symbol":"XBTUSDT","side":"buy","price":"100","size":4,
         "filledSize":2}]})",
     {"k1 XBTUSDT BUY 1 @ 100"}},
    {"coinm contracts at the price",
     binance::read_coinm_open_orders,
     R"([{"type":"LIMIT","orderId":1,"symbol":"BTCUSD_PERP","side":"BUY","price":"50000","origQty":"3",
         "executedQty":"0"},
         {"type":"LIMIT","orderId":2,"symbol":"ETHUSD_PERP","side":"SELL","price":"2000","origQty":"3"},
         {"type":"LIMIT","orderId":3,"symbol":"BTCUSD_PERP","side":"SELL","price":"0","origQty":"3"},
         {"type":"STOP","orderId":4}])",
     {"1 BTCUSD_PERP BUY 0.006 @ 50000", "2 ETHUSD_PERP SELL 0.015 @ 2000", "3 BTCUSD_PERP SELL 0 @ 0"}},
    {"bitfinex by position",
     bitfinex::read_perp_open_orders,
     R"([[101,null,null,"tBTCF0:USTF0",0,0,-0.25,0,"LIMIT",0,0,0,0,0,0,0,50000],
         [102,null,null,"tBTCUSD",0,0,1,0,"EXCHANGE LIMIT",0,0,0,0,0,0,0,1],
         [103,null,null,"tETHF0:USTF0",0,0,2,0,"EXCHANGE LIMIT"],
         [104,null,null,"tETHF0:USTF0",0,0,2,0,"LIMIT"],
         [105,null,null,"tETHF0:USTF0",0,0,2,0],{"a":1}])",
     {"101 tBTCF0:USTF0 SELL 0.25 @ 50000", "104 tETHF0:USTF0 BUY 2 @ 0"}},
    {"hyperliquid perpetual coins",
     hyperliquid::read_open_orders,
     R"([{"coin":"BTC","oid":91,"side":"B","limitPx":"100","sz":"0.5"},{"coin":"@107","oid":92},
         {"coin":"PURR/USDC","oid":93},{"coin":"ETH","oid":94,"side":"A","limitPx":"5","sz":"1"}])",
     {"91 BTC BUY 0.5 @ 100", "94 ETH SELL 1 @ 5"}},
    {"phemex rows",
     phemex::read_open_orders,
     R"({"rows":[{"ordType":"Limit","orderID":"p1","symbol":"BTCUSDT","side":"Buy","priceRp":"100",
         "orderQtyRq":"0.5","cumQtyRq":"0.2"},{"ordType":"LIMIT","orderID":"p2"}]})",
     {"p1 BTCUSDT BUY 0.3 @ 100"}},
    {"grvt first leg and book size",
     grvt::read_open_orders,
     R"([{"order_id":"g1","legs":[{"instrument":"BTC_USDT_Perp","is_buying_asset":true,"limit_price":"100"}],
          "state":{"book_size":["0.5"]}},
         {"order_id":"g2","is_market":true,"legs":[{"instrument":"X"}]},
         {"order_id":"g3","is_market":"true","legs":[],"state":{"book_size":[]}},
         {"order_id":"g4","is_market":false,"legs":[{"instrument":"Y","is_buying_asset":"true"}]}])",
     {"g1 BTC_USDT_Perp BUY 0.5 @ 100", "g3  SELL 0 @ 0", "g4 Y SELL 0 @ 0"}},
};

// The rows also pin how loosely typed fields are read: mexc takes "1" as 1, but grvt does not take
// the string "true" for true, so g3 is not dropped as a market order and g4 becomes a SELL.
// Missing fields read as 0 or empty text, as g3 shows. A payload of the wrong shape is an error,
// yet null where okx or bitget rows belong counts as no orders.
TEST(OpenOrderArms, ReadersKeepTheVenuesLimitOrders) {
    VenueCaches caches;
    seed(caches);
    for (const ReaderCase& c : kReaderCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines_of(c.read(json_of(c.payload), caches, 7)), c.lines);
    }
}

// A reply with as many rows as the venue's page may have more behind it, so the list must say it
// is cut; one row fewer must not. For mexc that is 100 against 99, for htx 50 against 49.
TEST(OpenOrderArms, FullPagesAreMarkedCut) {
    const VenueCaches caches;
    // Rows carry a single field, since the flag is compared with the number of rows sent, not with
    // how many the reader keeps.
    auto rows_of = [](std::size_t n) {
        boost::json::array rows;
        for (std::size_t i = 0; i < n; ++i) rows.push_back(boost::json::object{{"orderType", "LIMIT"}});
        return rows;
    };
    struct PageCase {
        const char* name;
        FuturesRowsReader read;
        std::size_t page;
        const char* member;  // where the rows go; empty: the payload is the rows
    };
    const PageCase cases[] = {{"mexc", mexc::read_open_orders, 100, ""},
                              {"xt", xt::read_open_orders, 100, "items"},
                              {"htx", htx::read_open_orders, 50, "orders"}};
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t n : {c.page - 1, c.page}) {
            boost::json::value payload = rows_of(n);
            // The new object takes its own copy of the array before the assignment replaces
            // payload.
            if (std::string_view(c.member).size() > 0) payload = boost::json::object{{c.member, payload}};
            const auto list = c.read(payload, caches, 7);
            ASSERT_TRUE(list) << list.error().text;
            EXPECT_EQ(list->cut, n == c.page) << n;
        }
    }
}

// The fields are method, path, query and body. The GET calls here carry their filter in the query,
// the POST calls in a JSON body.
TEST(OpenOrderArms, RequestsOfTheArms) {
    EXPECT_EQ(okx::open_orders_arm().call,
              (SignedCall{"GET", "/api/v5/trade/orders-pending", "instType=SWAP", ""}));
    EXPECT_EQ(kucoin::open_orders_arm().call, (SignedCall{"GET", "/api/v1/orders", "status=active", ""}));
    // The page_size of 50 is also the row count at which the htx reader marks its list cut, so the
    // two numbers have to change together.
    EXPECT_EQ(htx::open_orders_arm().call,
              (SignedCall{"POST", "/linear-swap-api/v1/swap_cross_openorders", "", R"({"page_size":50})"}));
    EXPECT_EQ(orangex::open_orders_arm().call,
              (SignedCall{"POST", "/private/get_open_orders_by_currency", "",
                          R"({"currency":"PERPETUAL","kind":"perpetual"})"}));
    // The symbol is percent-encoded, so & and = inside it cannot start a second query parameter:
    // BTC&x=1 goes out as one value.
    EXPECT_EQ(phemex::open_orders_call("BTC&x=1"),
              (SignedCall{"GET", "/g-orders/activeList", "symbol=BTC%26x%3D1", ""}));
    EXPECT_EQ(boost::json::serialize(hyperliquid::open_orders_request("0xAbCd")),
              R"({"type":"openOrders","user":"0xabcd"})");
}

// The id goes out in plain decimal form, as a JSON string: " 0123 " loses its spaces and its
// leading zero and becomes "123".
TEST(OpenOrderArms, GrvtNamesItsTradingAccount) {
    const auto call = grvt::open_orders_call(" 0123 ");
    ASSERT_TRUE(call) << call.error().text;
    EXPECT_EQ(*call, (SignedCall{"POST", "/full/v1/open_orders", "",
                                 R"({"kind":["PERPETUAL"],"sub_account_id":"123"})"}));
    // The whole id must be a number: "12a" is not read as 12, and a sign without digits is refused
    // too. The refusal comes back as an error text in place of a call.
    for (const char* bad : {"12a", "", "+"}) {
        SCOPED_TRACE(bad);
        const auto refused = grvt::open_orders_call(bad);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().text, "Trading account ID должен быть числом (Grvt → API keys)");
    }
}

// A finder returns a pointer to the next matching row and leaves the cursor just behind it, so
// another call continues the search without giving the same row twice. Pointers and iterators
// refer into the parsed value, which must outlive the cursor.
TEST(OpenOrderArms, FindersStopBehindEachRowTheyPass) {
    const boost::json::value rows = json_of(R"([{"coin":"@1"},{"coin":"BTC"},7,{"coin":"a/b"}])");
    const boost::json::array& array = rows.get_array();
    RowCursor cursor{array.begin(), array.end()};
    EXPECT_EQ(hyperliquid::is_perp_coin_row(cursor), &array[1]);
    EXPECT_EQ(cursor.at, array.begin() + 2);
    // A row that is no object reads an empty coin and passes.
    EXPECT_EQ(hyperliquid::is_perp_coin_row(cursor), &array[2]);
    // The last row has a slash in its coin, so the search runs to the end and gives null.
    EXPECT_EQ(hyperliquid::is_perp_coin_row(cursor), nullptr);
    EXPECT_EQ(cursor.at, array.end());
}

}  // namespace
}  // namespace dudovevo
