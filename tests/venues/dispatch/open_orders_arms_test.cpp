/*
 * Runs venue_open_orders against a fake server and checks both ends of the call: the requests that
 * went out and the order rows that came back. The table holds one scenario per entry. The first
 * test queues an entry's replies, builds a client, fills the caches that the reading depends on,
 * makes the call and compares the rows as text lines. The other two tests cover calls that must
 * fail without sending anything. Requests are counted from a mark taken before each case, because
 * the fake's record runs on through the whole table.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

// One request as the arm must send it: method, target (the path and query as the venue sees them;
// with `prefix` the signer may add its own parameters behind) and body.
struct SentCall {
    std::string method;
    std::string target;
    std::string body;
    // When set, the target is compared with starts_with, so parameters added behind it do not fail
    // the case. A target ending in "?" still demands that a query follows the path.
    bool prefix = false;
};

struct OpenOrdersCase {
    const char* name;
    const char* venue_id;
    Endpoint role;
    // Queued before the call, so their order must match the order in which the arm sends its
    // requests, not the order in which the case prepares its data.
    std::vector<FakeResponse> replies;  // answered in order
    std::vector<SentCall> sent;
    std::vector<std::string> lines;  // the rows as "id symbol SIDE qty @ price", "cut", or "error: text"
    // The literal "key" means the default client from connect. Another value makes the test build
    // the client again with that value as its key.
    const char* key = "key";
    // Runs on the finished client just before the call; an empty function is skipped.
    std::function<void(VenueClient&)> prepare = {};
};

FakeResponse body(const char* text) { return json_reply(200, text); }

// Turns a result into comparable text: a failure becomes a single "error: ..." line, while a
// success gives one line per row. The quantity is printed as the row's own text, so a difference
// in its formatting fails a case, while the price goes through json_double_text.
std::vector<std::string> lines_of(const Result<OpenOrderList>& list) {
    if (!list) return {"error: " + list.error().text};
    std::vector<std::string> out;
    for (const OrderRow& row : list->rows) {
        out.push_back(row.order_id + " " + row.symbol + " " + row.side + " " + row.qty_text + " @ " +
                      json_double_text(row.price));
        // Both callers that compare lines pass connection 5, so it is checked here instead of
        // being repeated in each expected line. A mismatch is reported without stopping the
        // conversion.
        EXPECT_EQ(row.connection_id, 5u);
    }
    // The mark comes after the rows, so a shortened list differs from a complete one holding the
    // same rows.
    if (list->cut) out.push_back("cut");
    return out;
}

// Gives two symbols a contract size, so sizes counted in contracts come back in coins: 3 contracts
// at 0.01 give 0.03 for BTC-USDT-SWAP. Symbols absent here, such as XBTUSDTM in the kucoin case,
// keep the count as it is.
void specs(VenueClient& client) {
    client.caches().set_contract_specs({{"BTC-USDT-SWAP", {0.01, 2}}, {"BTC_USDT", {0.0001, 0}}});
}

// The symbols are added out of alphabetical order on purpose for the table: the expected requests
// run BTC, ETH, XRP, and the queued replies follow that order. The second symbol holds "&" and
// "=", which must reach the venue as %26 and %3D, or they would split the query.
void phemex_symbols(VenueClient& client) {
    client.caches().add_order_symbol("ETHUSDT");
    client.caches().add_order_symbol("BTC&x=1");
    client.caches().add_order_symbol("XRPUSDT");
}

// An order for 1 with 0.25 already filled, so the expected line shows the open rest, 0.75.
const char* const kPhemexRows =
    R"({"code":0,"data":{"rows":[{"ordType":"Limit","orderID":"p1","symbol":"ETHUSDT","side":"Sell",
       "priceRp":"2000","orderQtyRq":"1","cumQtyRq":"0.25"}]}})";

// Expected quantities are what is still open, in coins where a contract size is known: blofin (5 -
// 1) * 0.01 = 0.04, xt (30 - 10) * 0.0001 = 0.002. Coin-margined sizes depend on the price: 3 *
// 100 / 50000 = 0.006 for BTC and 3 * 10 / 2000 = 0.015 for ETH. Rows that must vanish sit beside
// good ones, such as the okx market order and the hyperliquid coin "@1". For phemex, code 10002
// skips one symbol, while 39999 turns the whole result into an error, drops the rows already read
// and leaves the third symbol unasked.
const OpenOrdersCase kCases[] = {
    {"okx contracts in coins",
     "okx_swap",
     Endpoint::OkxRest,
     {body(R"({"code":"0","data":[{"ordType":"limit","ordId":"1","instId":"BTC-USDT-SWAP","side":"buy",
                "px":"100","sz":"3","accFillSz":"0"},{"ordType":"market","ordId":"2"}]})")},
     {{"GET", "/api/v5/trade/orders-pending?instType=SWAP", ""}},
     {"1 BTC-USDT-SWAP BUY 0.03 @ 100"}},
    {"okx rows that are no array",
     "okx_swap",
     Endpoint::OkxRest,
     {body(R"({"code":"0","data":{"ordId":"1"}})")},
     {{"GET", "/api/v5/trade/orders-pending?instType=SWAP", ""}},
     {"error: unexpected reply"}},
    {"okx failure passed on",
     "okx_swap",
     Endpoint::OkxRest,
     {json_reply(400, R"({"code":"50113","msg":"Invalid Sign","data":[]})")},
     {{"GET", "/api/v5/trade/orders-pending?instType=SWAP", ""}},
     {"error: 50113: Invalid Sign (HTTP 400 Bad Request)"}},
    {"kucoin takes the last arm",
     "kucoin_usdt",
     Endpoint::KucoinFuturesRest,
     {body(R"({"code":"200000","data":{"items":[{"type":"limit","id":"k1","symbol":"XBTUSDTM","side":"sell",
                "price":"100","size":4,"filledSize":1}]}})")},
     {{"GET", "/api/v1/orders?status=active", ""}},
     {"k1 XBTUSDTM SELL 3 @ 100"}},
    {"hyperliquid asks for the lowered wallet",
     "hyperliquid",
     Endpoint::HyperliquidApi,
     {body(R"([{"coin":"BTC","oid":91,"side":"B","limitPx":"100","sz":"0.5"},{"coin":"@1","oid":92}])")},
     {{"POST", "/info", R"({"type":"openOrders","user":"0xab12cd"})"}},
     {"91 BTC BUY 0.5 @ 100"},
     "0xAB12cD"},
    {"htx pages of 50",
     "htx_linear",
     Endpoint::HtxFuturesRest,
     {body(R"({"status":"ok","data":{"orders":[{"order_price_type":"limit","order_id_str":"77",
                "contract_code":"BTC-USDT","direction":"buy","price":60000,"volume":4,"trade_volume":1}]}})")},
     {{"POST", "/linear-swap-api/v1/swap_cross_openorders?", R"({"page_size":50})", true}},
     {"77 BTC-USDT BUY 3 @ 60000"}},
    {"gate sells by the sign of size",
     "gate_usdt",
     Endpoint::GateRest,
     {body(R"([{"id":11,"contract":"BTC_USDT","size":-5,"left":-5,"price":"50000"}])")},
     {{"GET", "/api/v4/futures/usdt/orders?status=open", ""}},
     {"11 BTC_USDT SELL 0.0005 @ 50000"}},
    {"coinm contracts at the price",
     "binance_coinm",
     Endpoint::BinanceCoinmRest,
     {body(R"([{"type":"LIMIT","orderId":1,"symbol":"BTCUSD_PERP","side":"BUY","price":"50000",
                "origQty":"3","executedQty":"0"},{"type":"LIMIT","orderId":2,"symbol":"ETHUSD_PERP",
                "side":"SELL","price":"2000","origQty":"3","executedQty":"0"}])")},
     {{"GET", "/dapi/v1/openOrders?", "", true}},
     {"1 BTCUSD_PERP BUY 0.006 @ 50000", "2 ETHUSD_PERP SELL 0.015 @ 2000"}},
    {"bitfinex perpetual limits",
     "bitfinex_perp",
     Endpoint::BitfinexRest,
     {body(R"([[101,null,null,"tBTCF0:USTF0",0,0,-0.1,0,"LIMIT",0,0,0,0,0,0,0,50000],
               [102,null,null,"tBTCUSD",0,0,1,0,"EXCHANGE LIMIT",0,0,0,0,0,0,0,1]])")},
     {{"POST", "/v2/auth/r/orders", "{}"}},
     {"101 tBTCF0:USTF0 SELL 0.1 @ 50000"}},
    {"mexc asks for one page of 100",
     "mexc_usdt",
     Endpoint::MexcRest,
     {body(R"({"success":true,"code":0,"data":[]})")},
     {{"GET", "/api/v1/private/order/list/open_orders?page_num=1&page_size=100", ""}},
     {}},
    {"bitget in its list",
     "bitget_usdt",
     Endpoint::BitgetRest,
     {body(R"({"code":"00000","data":{"entrustedList":[{"orderType":"limit","orderId":"b1","symbol":"BTCUSDT",
                "side":"buy","price":"10","size":"2","baseVolume":"0.5"}]}})")},
     {{"GET", "/api/v2/mix/order/orders-pending?productType=USDT-FUTURES", "", true}},
     {"b1 BTCUSDT BUY 1.5 @ 10"}},
    {"bingx in orders",
     "bingx_swap",
     Endpoint::BingxRest,
     {body(R"({"code":0,"data":{"orders":[{"type":"LIMIT","orderId":2,"symbol":"BTC-USDT","side":"SELL",
                "price":"10","origQty":"2","executedQty":"1"}]}})")},
     {{"GET", "/openApi/swap/v2/trade/openOrders", "", true}},
     {"2 BTC-USDT SELL 1 @ 10"}},
    {"blofin contracts",
     "blofin_usdt",
     Endpoint::BlofinRest,
     {body(R"({"code":"0","data":[{"orderType":"limit","orderId":"f1","instId":"BTC-USDT-SWAP","side":"sell",
                "price":"10","size":"5","filledSize":"1"}]})")},
     {{"GET", "/api/v1/trade/orders-pending", "", true}},
     {"f1 BTC-USDT-SWAP SELL 0.04 @ 10"}},
    {"xt contracts in items",
     "xt_usdt",
     Endpoint::XtFuturesRest,
     {body(R"({"returnCode":0,"result":{"items":[{"orderType":"LIMIT","orderId":"x1","symbol":"BTC_USDT",
                "orderSide":"BUY","price":"10","origQty":"30","executedQty":"10"}]}})")},
     {{"GET", "/future/trade/v1/order/list?size=100&state=UNFINISHED", ""}},
     {"x1 BTC_USDT BUY 0.002 @ 10"}},
    {"bitunix in orderList",
     "bitunix_usdt",
     Endpoint::BitunixRest,
     {body(R"({"code":0,"data":{"orderList":[{"orderType":"LIMIT","orderId":"u1","symbol":"BTCUSDT",
                "side":"BUY","price":"10","qty":"1","tradeQty":"0.25"}]}})")},
     {{"GET", "/api/v1/futures/trade/get_pending_orders", "", true}},
     {"u1 BTCUSDT BUY 0.75 @ 10"}},
    {"kraken upper-cased",
     "kraken_perp",
     Endpoint::KrakenFuturesRest,
     {body(R"({"result":"success","openOrders":[{"orderType":"lmt","order_id":"k","symbol":"pf_xbtusd",
                "side":"sell","limitPrice":9,"unfilledSize":2}]})")},
     {{"GET", "/derivatives/api/v3/openorders", "", true}},
     {"k PF_XBTUSD SELL 2 @ 9"}},
    {"weex as it comes",
     "weex_usdt",
     Endpoint::WeexRest,
     {body(R"([{"type":"LIMIT","orderId":"w1","symbol":"BTCUSDT","side":"BUY","price":"10","origQty":"3",
                "executedQty":"1"}])")},
     {{"GET", "/capi/v3/openOrders", "", true}},
     {"w1 BTCUSDT BUY 2 @ 10"}},
    {"phemex without symbols asks nothing", "phemex_usdt", Endpoint::PhemexRest, {}, {}, {}},
    {"phemex skips an unknown symbol, encodes a typed one",
     "phemex_usdt",
     Endpoint::PhemexRest,
     {json_reply(200, R"({"code":10002,"msg":"OM_ERROR"})"), body(kPhemexRows),
      body(R"({"code":0,"data":{"rows":null}})")},
     {{"GET", "/g-orders/activeList?symbol=BTC%26x%3D1", ""},
      {"GET", "/g-orders/activeList?symbol=ETHUSDT", ""},
      {"GET", "/g-orders/activeList?symbol=XRPUSDT", ""}},
     {"p1 ETHUSDT SELL 0.75 @ 2000"},
     "key",
     phemex_symbols},
    {"phemex another error ends the call",
     "phemex_usdt",
     Endpoint::PhemexRest,
     {body(kPhemexRows), json_reply(200, R"({"code":39999,"msg":"busy"})")},
     {{"GET", "/g-orders/activeList?symbol=BTC%26x%3D1", ""},
      {"GET", "/g-orders/activeList?symbol=ETHUSDT", ""}},
     {"error: 39999: busy (HTTP 200 OK)"},
     "key",
     phemex_symbols},
};

class OpenOrdersArmsTest : public OrderArmTest {};

// Takes each table entry through the same steps: queue replies, connect, seed caches, call, then
// compare rows and requests. The fake and its record are shared by all entries, so each pass must
// use up its own replies and clear its endpoint overrides.
TEST_F(OpenOrdersArmsTest, EachArmAsksItsVenueAndReadsTheRows) {
    for (const OpenOrdersCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The replies must be waiting before the call, as the arm sends its requests while await
        // runs.
        for (const FakeResponse& reply : c.replies) server_.push_response(reply);
        const std::size_t before = sent();
        // The connect call runs even when its client is replaced below: it is the one that
        // receives the endpoint role, which client_of does not take.
        auto client = connect(c.venue_id, c.role);
        // The key is the wallet address where the venue names the account by it.
        if (std::string_view(c.key) != "key") client = client_of(c.venue_id, c.key, "c2VjcmV0");
        // Contract sizes have to be in the cache before the call, because the rows are converted
        // while the reply is read.
        specs(*client);
        if (c.prepare) c.prepare(*client);
        EXPECT_EQ(lines_of(await(venue_open_orders(*client, 5))), c.lines);
        const auto requests = requests_since(before);
        // Stops the test on a wrong count, because the loop below uses one index for both lists
        // and would run past the end of the shorter one. For the phemex case without symbols both
        // are empty, which proves that nothing was asked.
        ASSERT_EQ(requests.size(), c.sent.size());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].method, c.sent[i].method);
            if (c.sent[i].prefix) {
                // The actual target is streamed out because EXPECT_TRUE alone would print just
                // "false".
                EXPECT_TRUE(requests[i].target.starts_with(c.sent[i].target)) << requests[i].target;
            } else {
                EXPECT_EQ(requests[i].target, c.sent[i].target);
            }
            EXPECT_EQ(requests[i].body, c.sent[i].body);
        }
        // The next entry points its own venue at the fake, so the overrides of this one must not
        // stay behind.
        clear_endpoint_overrides();
    }
}

// The account id travels as the third credential. With "12a" the arm has to fail on its own check,
// so the exact error text is compared and the request count must stay at zero.
TEST_F(OpenOrdersArmsTest, GrvtRefusesAnAccountIdThatIsNoNumberBeforeAnyRequest) {
    // Both endpoints lead to the fake, so a login request would be counted as well as a trading
    // request.
    point_at_fake({Endpoint::GrvtTrading, Endpoint::GrvtAuth});
    auto client = std::make_unique<VenueClient>(VenueId::GrvtPerp, Credentials{"key", "secret", "12a"},
                                                build_http_client(std::nullopt), sources_);
    EXPECT_EQ(lines_of(await(venue_open_orders(*client, 5))),
              std::vector<std::string>{"error: Trading account ID должен быть числом (Grvt → API keys)"});
    EXPECT_EQ(sent(), 0u);
}

// These venues must give an error from the dispatch itself. Just the failure is checked, not its
// text.
TEST_F(OpenOrdersArmsTest, VenuesWithoutTradingAreNotReadHere) {
    for (const VenueId venue : {VenueId::OurbitUsdt, VenueId::LighterPerp, VenueId::ApexUsdt}) {
        auto client = client_with(venue, Credentials{"key", "secret", ""});
        const auto list = await(venue_open_orders(*client, 5));
        EXPECT_FALSE(list);
    }
    // Checked once after the loop, so a request by any of the three venues fails the test.
    EXPECT_EQ(sent(), 0u);
}

}  // namespace
}  // namespace dudovevo
