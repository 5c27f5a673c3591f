/*
 * Checks LBank spot orders from the request builders and the page reader up to a client talking to
 * a fake server. Builders describe their parameters as a query, and the signer later sends these
 * in the form body, so client tests compare sets of form pieces instead of whole texts. Listing
 * open orders needs a symbol per request, so the list tests first note traded symbols in pairs_,
 * then queue one reply for each expected page.
 */
#include "venues/lbank/spot_orders.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/spot_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace spot_arms;

// Splits a form at each ampersand into a set, which makes the comparison blind to the order of the
// pieces. Empty pieces are skipped: "a=1&&b=2" gives just a=1 and b=2.
std::set<std::string> pieces_of(const std::string& form) {
    std::set<std::string> out;
    std::size_t at = 0;
    while (at <= form.size()) {
        const std::size_t amp = form.find('&', at);
        const std::size_t end = amp == std::string::npos ? form.size() : amp;
        if (end > at) out.insert(form.substr(at, end - at));
        // Steps over the ampersand. After the last piece end equals the size, so at becomes size +
        // 1 and the loop stops.
        at = end + 1;
    }
    return out;
}

// `count` resting orders of one page.
std::string page_reply(int count, int first_id) {
    // Ids run on from first_id, so page_reply(1, 100) holds just o100 and two calls with equal
    // arguments give identical pages. Each order has 2 - 0.5 = 1.5 left to fill.
    std::string orders;
    for (int i = 0; i < count; ++i) {
        if (!orders.empty()) orders += ",";
        orders += R"({"orderId":"o)" + std::to_string(first_id + i) +
                  R"(","type":"buy","price":"1","origQty":"2","executedQty":"0.5"})";
    }
    return R"({"result":true,"data":{"orders":[)" + orders + R"(],"current_page":1},"error_code":0})";
}

// Gives each test a new client with a key and secret, whose LBank REST calls go to the fake
// server.
class LbankSpotOrderTest : public SpotArmTest {
  protected:
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::LbankRest});
        client_ = client_of("lbank_spot", "lb-key", "lb-secret");
    }
    // The signer sends the query as a sorted form beside its own fields; every piece of `query`
    // must be there.
    static void expect_query_sent(const RecordedRequest& sent, const std::string& path,
                                  const std::string& query) {
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, path);
        // This is a subset check: fields added by the signer are allowed, but a missing or altered
        // parameter fails and is printed with the whole body. The target must be the bare path,
        // since the query travels in the body.
        const auto sent_pieces = pieces_of(sent.body);
        for (const std::string& piece : pieces_of(query)) {
            EXPECT_TRUE(sent_pieces.contains(piece)) << piece << " in " << sent.body;
        }
        EXPECT_TRUE(sent_pieces.contains("api_key=lb-key")) << sent.body;
    }
    std::unique_ptr<VenueClient> client_;
};

// The type parameter carries both side and kind: buy and sell are limit orders with a price, while
// sell_market has a quantity and no price. The body is empty at this stage because signing comes
// later.
TEST_F(LbankSpotOrderTest, BuildersSendQueriesWithAnEmptyBody) {
    expect_call(
        lbank::spot_place_call({"btc_usdt", "65000", "0.01", 1, true}),
        {"POST", "/v2/supplement/create_order.do", "symbol=btc_usdt&type=buy&price=65000&quantity=0.01", ""});
    expect_call(lbank::spot_place_call({"btc_usdt", "65000", "0.01", 1, false}),
                {"POST", "/v2/supplement/create_order.do",
                 "symbol=btc_usdt&type=sell&price=65000&quantity=0.01", ""});
    expect_call(
        lbank::spot_sell_call("btc_usdt", "0.5"),
        {"POST", "/v2/supplement/create_order.do", "symbol=btc_usdt&type=sell_market&quantity=0.5", ""});
    expect_call(lbank::spot_cancel_call("btc_usdt", "24f7ce27-af1d-4dca-a8c1-ef1cbeec1b23"),
                {"POST", "/v2/supplement/cancel_order.do",
                 "symbol=btc_usdt&orderId=24f7ce27-af1d-4dca-a8c1-ef1cbeec1b23", ""});
    expect_call(lbank::spot_open_orders_call("eth_usdt", 2),
                {"POST", "/v2/supplement/orders_info_no_deal.do",
                 "symbol=eth_usdt&current_page=2&page_length=100", ""});
}

// Values are joined into the query as they are, so the symbol "btc_usdt&type=sell" would bring a
// second type parameter with it. The builder returns an error naming the value instead of a call.
TEST_F(LbankSpotOrderTest, BuildersRefuseTextsThatWouldAddParameters) {
    expect_refusal(lbank::spot_place_call({"btc_usdt&type=sell", "1", "1", 1, true}),
                   "недопустимое значение: btc_usdt&type=sell");
    expect_refusal(lbank::spot_sell_call("btc_usdt", "1&x"), "недопустимое значение: 1&x");
    expect_refusal(lbank::spot_cancel_call("btc_usdt", "a b"), "недопустимое значение: a b");
    expect_refusal(lbank::spot_open_orders_call("", 1), "недопустимое значение: ");
}

TEST_F(LbankSpotOrderTest, PageReaderNamesRowsByTheAskedSymbol) {
    // The orders carry no symbol, so the one asked for is put on each row. Order a has 0.5 - 0.2 =
    // 0.3 left, b shows that plain numbers are read like quoted ones, and c has no executedQty and
    // keeps its full 3. Types such as sell_market and buy_maker are reduced to their side.
    const auto rows = lbank::read_spot_open_orders(
        *parse_json(R"({"orders":[)"
                    R"({"orderId":"a","type":"buy","price":"65000","origQty":"0.5","executedQty":"0.2"},)"
                    R"({"orderId":"b","type":"sell_market","price":0,"origQty":1,"executedQty":0},)"
                    R"({"orderId":"c","type":"buy_maker","price":"1","origQty":"3"}]})"),
        "btc_usdt", 4);
    ASSERT_TRUE(rows) << rows.error().text;
    expect_rows(*rows, {"a | btc_usdt | BUY | 0.3 | 65000 | 4", "b | btc_usdt | SELL | 1 | 0 | 4",
                        "c | btc_usdt | BUY | 3 | 1 | 4"});
    // Null orders are an empty page, but a missing orders key or an object in its place is an
    // error.
    const auto none = lbank::read_spot_open_orders(*parse_json(R"({"orders":null})"), "btc_usdt", 4);
    ASSERT_TRUE(none) << none.error().text;
    EXPECT_TRUE(none->empty());
    expect_refusal(lbank::read_spot_open_orders(*parse_json(R"({"total":0})"), "btc_usdt", 4),
                   "непонятный ответ");
    expect_refusal(lbank::read_spot_open_orders(*parse_json(R"({"orders":{}})"), "btc_usdt", 4),
                   "непонятный ответ");
}

TEST_F(LbankSpotOrderTest, OperationsAgainstTheVenue) {
    struct Case {
        const char* name;
        OrderOp op;
        std::string reply;
        std::string path;
        std::string query;
        Outcome expected;
    };
    // A refusal arrives with HTTP 200 and is recognised from the JSON body. Placing reports the
    // new order id, while a market sale succeeds without one even though its reply contains
    // order_id.
    const Case cases[] = {
        {"place", OrderOp::Place, R"({"result":true,"data":{"order_id":"24f7ce27"},"error_code":0})",
         "/v2/supplement/create_order.do", "symbol=btc_usdt&type=buy&price=65000&quantity=0.01",
         Outcome::success("24f7ce27")},
        {"place refused", OrderOp::Place,
         R"({"result":false,"error_code":10016,"msg":"Insufficient balance"})",
         "/v2/supplement/create_order.do", "symbol=btc_usdt&type=buy&price=65000&quantity=0.01",
         Outcome::failure("10016: Insufficient balance (HTTP 200 OK)")},
        {"sell", OrderOp::Close, R"({"result":true,"data":{"order_id":"x"},"error_code":0})",
         "/v2/supplement/create_order.do", "symbol=btc_usdt&type=sell_market&quantity=0.01",
         Outcome::success()},
        {"cancel", OrderOp::Cancel, R"({"result":true,"data":{},"error_code":0})",
         "/v2/supplement/cancel_order.do", "symbol=btc_usdt&orderId=24f7ce27", Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // run_spot_op returns the request that the server recorded, which is then matched against
        // the path and query of the case. The one set of arguments serves all cases: the close
        // takes its 0.01 from it and the cancel its order id.
        expect_query_sent(
            run_spot_op(*client_, c.op, {{"btc_usdt", "65000", "0.01", 1, true}, "0.01", "24f7ce27"},
                        json_reply(200, c.reply), c.expected),
            c.path, c.query);
    }
}

// With no symbol noted there is nothing to ask about, so the result is an empty list and not an
// error.
TEST_F(LbankSpotOrderTest, NoTradedSymbolNoRequest) {
    const auto list = spot_orders(*client_, 1);
    ASSERT_TRUE(list) << list.error().text;
    EXPECT_TRUE(list->rows.empty());
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(LbankSpotOrderTest, EachTradedSymbolInTurnPageAfterPage) {
    pairs_.note_spot_symbol("btc_usdt");
    pairs_.note_spot_symbol("eth_usdt");
    // A full page of 100, equal to page_length, leads to a request for the next one. The second
    // page holds a single order and ends btc_usdt, and the empty third page ends eth_usdt, giving
    // 101 rows from three requests.
    server_.push_response(json_reply(200, page_reply(100, 0)));
    server_.push_response(json_reply(200, page_reply(1, 100)));
    server_.push_response(json_reply(200, page_reply(0, 0)));
    const auto list = spot_orders(*client_, 2);
    ASSERT_TRUE(list) << list.error().text;
    ASSERT_EQ(list->rows.size(), 101u);
    EXPECT_EQ(row_line(list->rows.front()), "o0 | btc_usdt | BUY | 1.5 | 1 | 2");
    EXPECT_EQ(row_line(list->rows.back()), "o100 | btc_usdt | BUY | 1.5 | 1 | 2");
    EXPECT_FALSE(list->cut);
    const auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 3u);
    const std::string path = "/v2/supplement/orders_info_no_deal.do";
    expect_query_sent(sent[0], path, "symbol=btc_usdt&current_page=1&page_length=100");
    expect_query_sent(sent[1], path, "symbol=btc_usdt&current_page=2&page_length=100");
    expect_query_sent(sent[2], path, "symbol=eth_usdt&current_page=1&page_length=100");
}

// When page 2 repeats page 1, its orders are not added again: 100 rows remain, not 200. The symbol
// ends there without a third request, which keeps a venue that ignores the page number from
// causing an endless loop, and cut tells the caller that the list may be incomplete.
TEST_F(LbankSpotOrderTest, APageSentAgainEndsTheSymbolMarkedCut) {
    pairs_.note_spot_symbol("btc_usdt");
    server_.push_response(json_reply(200, page_reply(100, 0)));
    server_.push_response(json_reply(200, page_reply(100, 0)));
    const auto list = spot_orders(*client_, 2);
    ASSERT_TRUE(list) << list.error().text;
    EXPECT_EQ(list->rows.size(), 100u);
    EXPECT_TRUE(list->cut);
    EXPECT_EQ(server_.requests().size(), 2u);
}

// The two orders already read for btc_usdt are not returned when eth_usdt fails, because a partial
// list would look like a complete one.
TEST_F(LbankSpotOrderTest, AFailingSymbolFailsTheWholeList) {
    pairs_.note_spot_symbol("btc_usdt");
    pairs_.note_spot_symbol("eth_usdt");
    server_.push_response(json_reply(200, page_reply(2, 0)));
    server_.push_response(json_reply(200, R"({"result":false,"error_code":10022,"msg":"Signature failed"})"));
    expect_refusal(spot_orders(*client_, 2), "10022: Signature failed (HTTP 200 OK)");
    EXPECT_EQ(server_.requests().size(), 2u);

    // The second listing starts again from the first symbol, and its malformed page stops it at
    // once, so the total rises by one request, from 2 to 3.
    server_.push_response(json_reply(200, R"({"result":true,"data":{"total":0},"error_code":0})"));
    expect_refusal(spot_orders(*client_, 2), "непонятный ответ");
    EXPECT_EQ(server_.requests().size(), 3u);
}

}  // namespace
}  // namespace dudovevo
