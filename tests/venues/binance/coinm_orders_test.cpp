/*
 * Checks how COIN-M orders become requests and how the venue's replies become outcomes. The first
 * tests call the builders and the reply reader directly, without a server. The later ones use a
 * client whose COIN-M endpoint points at the fixture's fake server: replies are queued first, the
 * operation runs, and the recorded requests are compared with the expected method and signed
 * target. Refused input must add nothing to that record.
 */
#include "venues/binance/coinm_orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/value.hpp>
#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace binance;

// Supplies a binance_coinm client with a known key, so the key header can be compared exactly.
// Replies must be queued on server_ before the operation that consumes them.
class CoinmOrderTest : public OrderArmTest {
  protected:
    void SetUp() override {
        OrderArmTest::SetUp();
        point_at_fake({Endpoint::BinanceCoinmRest});
        client_ = client_of("binance_coinm", "coinm-key", "coinm-secret");
    }

    // The target of a signed request: the query, then the stamp, the window and the signature.
    static void expect_signed_target(const RecordedRequest& sent, std::string_view path,
                                     std::string_view query) {
        std::string prefix = std::string(path) + "?";
        // The separator follows only a non-empty query, so the position read is expected as
        // positionRisk?timestamp= with no stray ampersand.
        if (!query.empty()) prefix += std::string(query) + "&";
        // The stamp must equal kNowMs, so the client has to sign with the fixture's time, not the
        // real clock.
        prefix += "timestamp=" + std::to_string(kNowMs) + "&recvWindow=5000&signature=";
        EXPECT_TRUE(sent.target.starts_with(prefix)) << sent.target;
        // Only the length of the signature is checked: an HMAC-SHA256 in hex takes 64 characters.
        // The exact size also catches a parameter added after the signature.
        EXPECT_EQ(sent.target.size(), prefix.size() + 64) << sent.target;
        EXPECT_EQ(sent.body, "");
        EXPECT_EQ(sent.header("X-MBX-APIKEY"), "coinm-key");
    }

    std::unique_ptr<VenueClient> client_;
};

// The quantity is typed in coins but sent in whole contracts: price × quantity ÷ contract value,
// rounded. For ETHUSD_PERP 3000 × 0.1 ÷ 10 gives 30, while 3000 × 0.001 ÷ 10 gives 0.3, which
// rounds to 0 and is refused. A price that is not a number ends in the same minimum-contract
// refusal; a zero or unreadable quantity has its own message.
TEST_F(CoinmOrderTest, LimitOrdersCountContractsOfAFixedValue) {
    struct Case {
        LimitOrder order;
        std::string quantity;  // contracts; empty: refused
        std::string error;
    };
    const Case cases[] = {
        // 50000 × 0.001 ÷ 100 = 0.5, rounded away from zero.
        {{"BTCUSD_PERP", "50000", "0.001", 5, true}, "1", ""},
        // 0.45 rounds to 0: below one contract.
        {{"BTCUSD_PERP", "50000", "0.0009", 5, true}, "", "на COIN-M минимум 1 контракт = $100"},
        {{"BTCUSD_250627", "60000", "0.05", 5, false}, "30", ""},
        // $10 on every other symbol.
        {{"ETHUSD_PERP", "3000", "0.1", 5, true}, "30", ""},
        {{"ETHUSD_PERP", "3000", "0.001", 5, true}, "", "на COIN-M минимум 1 контракт = $10"},
        {{"BTC", "50000", "1", 5, true}, "5000", ""},
        {{"ETHUSD_PERP", "abc", "1", 5, true}, "", "на COIN-M минимум 1 контракт = $10"},
        {{"ETHUSD_PERP", "3000", "0", 5, true}, "", "размер должен быть > 0"},
        {{"ETHUSD_PERP", "3000", "x", 5, true}, "", "размер должен быть > 0"},
        {{"ETH USD", "3000", "1", 5, true}, "", "недопустимое значение: ETH USD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.symbol + " " + c.order.price_text + " x " + c.order.quantity_text);
        const auto call = coinm_place_limit_call(c.order);
        if (c.quantity.empty()) {
            expect_refusal(call, c.error);
            continue;
        }
        expect_call(
            call, {"POST", "/dapi/v1/order",
                   "symbol=" + c.order.symbol + "&side=" + (c.order.is_buy ? "BUY" : "SELL") +
                       "&type=LIMIT&timeInForce=GTC&quantity=" + c.quantity + "&price=" + c.order.price_text,
                   ""});
    }
}

// A symbol or order id holding a character that could change the request is refused, such as an
// ampersand that would start another parameter. The message repeats the rejected value.
TEST_F(CoinmOrderTest, BuildersOfLeverageAndCancel) {
    expect_call(coinm_set_leverage_call("BTCUSD_PERP", 20),
                {"POST", "/dapi/v1/leverage", "symbol=BTCUSD_PERP&leverage=20", ""});
    expect_call(coinm_cancel_order_call("BTCUSD_PERP", "283194212"),
                {"DELETE", "/dapi/v1/order", "symbol=BTCUSD_PERP&orderId=283194212", ""});
    expect_refusal(coinm_set_leverage_call("BTCUSD_PERP&x", 20), "недопустимое значение: BTCUSD_PERP&x");
    expect_refusal(coinm_cancel_order_call("BTCUSD_PERP", "1/2"), "недопустимое значение: 1/2");
    expect_refusal(coinm_cancel_order_call("", "1"), "недопустимое значение: ");
}

// The id is returned while part of the order may still rest in the book; FILLED gives nullopt. A
// reply without orderId gives nullopt too, so a missing id does not by itself mean a fill.
TEST_F(CoinmOrderTest, ReaderKeepsOnlyARestingOrder) {
    EXPECT_EQ(coinm_read_place_reply(*parse_json(R"({"orderId":283194212,"status":"NEW"})")), "283194212");
    EXPECT_EQ(coinm_read_place_reply(*parse_json(R"({"orderId":283194212,"status":"PARTIALLY_FILLED"})")),
              "283194212");
    EXPECT_EQ(coinm_read_place_reply(*parse_json(R"({"orderId":283194212,"status":"FILLED"})")),
              std::nullopt);
    EXPECT_EQ(coinm_read_place_reply(*parse_json(R"({"status":"NEW"})")), std::nullopt);
}

// Rows of other symbols and rows whose positionSide is not BOTH are passed over, and the first
// match decides. The sign picks the side and the absolute amount is rounded to whole contracts:
// -4.5 becomes a BUY of 5. Because the order is reduceOnly, rounding up cannot open a position the
// other way.
TEST_F(CoinmOrderTest, CloseOrderFromThePositionRows) {
    struct Case {
        const char* name;
        const char* rows;
        std::string query;  // empty: nothing to send
        std::string error;
    };
    const Case cases[] = {
        {"long closes with a sell",
         R"([{"symbol":"ETHUSD_PERP","positionSide":"BOTH","positionAmt":"3"},)"
         R"({"symbol":"BTCUSD_PERP","positionSide":"BOTH","positionAmt":"12"}])",
         "symbol=BTCUSD_PERP&side=SELL&type=MARKET&quantity=12&reduceOnly=true", ""},
        {"short closes with a buy of the absolute amount",
         R"([{"symbol":"BTCUSD_PERP","positionSide":"BOTH","positionAmt":-4.5}])",
         "symbol=BTCUSD_PERP&side=BUY&type=MARKET&quantity=5&reduceOnly=true", ""},
        {"the first one-way row counts",
         R"([{"symbol":"BTCUSD_PERP","positionSide":"LONG","positionAmt":"9"},)"
         R"({"symbol":"BTCUSD_PERP","positionSide":"BOTH","positionAmt":"2"},)"
         R"({"symbol":"BTCUSD_PERP","positionSide":"BOTH","positionAmt":"7"}])",
         "symbol=BTCUSD_PERP&side=SELL&type=MARKET&quantity=2&reduceOnly=true", ""},
        {"a flat row sends nothing", R"([{"symbol":"BTCUSD_PERP","positionSide":"BOTH","positionAmt":"0"}])",
         "", ""},
        {"no one-way row", R"([{"symbol":"BTCUSD_PERP","positionSide":"LONG","positionAmt":"9"}])", "",
         "нет открытой позиции"},
        {"no rows", R"([])", "", "нет открытой позиции"},
        {"not a list", R"({"symbol":"BTCUSD_PERP","positionSide":"BOTH","positionAmt":"9"})", "",
         "нет открытой позиции"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto call = coinm_close_call(*parse_json(c.rows), "BTCUSD_PERP");
        // The error is tested first because refused rows have an empty query as well and would
        // otherwise be taken for flat ones, which succeed without holding a call.
        if (!c.error.empty()) {
            expect_refusal(call, c.error);
            continue;
        }
        ASSERT_TRUE(call) << call.error().text;
        if (c.query.empty()) {
            EXPECT_FALSE(call->has_value());
            continue;
        }
        ASSERT_TRUE(call->has_value());
        expect_call(**call, {"POST", "/dapi/v1/order", c.query, ""});
    }
}

TEST_F(CoinmOrderTest, PlaceAgainstTheVenue) {
    struct Case {
        const char* name;
        FakeResponse reply;
        Outcome expected;
    };
    const Case cases[] = {
        {"resting", json_reply(200, R"({"orderId":283194212,"status":"NEW"})"),
         Outcome::success("283194212")},
        {"filled at once", json_reply(200, R"({"orderId":283194212,"status":"FILLED"})"), Outcome::success()},
        {"refused", json_reply(400, R"({"code":-4003,"msg":"Quantity less than zero."})"),
         Outcome::failure("-4003: Quantity less than zero. (HTTP 400 Bad Request)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.push_response(c.reply);
        // The server keeps recording across the cases, so this count separates the request of this
        // case from earlier ones.
        const std::size_t before = server_.requests().size();
        expect_outcome(place(*client_, {"BTCUSD_PERP", "50000", "0.001", 5, true}), c.expected);
        const auto sent = requests_since(before);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        expect_signed_target(sent[0], "/dapi/v1/order",
                             "symbol=BTCUSD_PERP&side=BUY&type=LIMIT&timeInForce=GTC&quantity=1&price=50000");
    }
    // 50000 × 0.0009 ÷ 100 = 0.45 rounds to 0 contracts, so the refusal comes before sending and
    // the request count below stays unchanged.
    expect_refusal(place(*client_, {"BTCUSD_PERP", "50000", "0.0009", 5, true}),
                   "на COIN-M минимум 1 контракт = $100");
    EXPECT_EQ(server_.requests().size(), std::size(cases));
}

TEST_F(CoinmOrderTest, CloseReadsThePositionThenSendsTheOrder) {
    server_.push_response(
        json_reply(200, R"([{"symbol":"BTCUSD_PERP","positionSide":"BOTH","positionAmt":"-3"}])"));
    server_.push_response(json_reply(200, R"({"orderId":5,"status":"FILLED"})"));
    // The 0.1 passed in does not set the quantity: the row says -3, so a BUY of 3 contracts goes
    // out.
    EXPECT_TRUE(close(*client_, {"BTCUSD_PERP", "0.1", true}));
    auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    expect_signed_target(sent[0], "/dapi/v1/positionRisk", "");
    EXPECT_EQ(sent[1].method, "POST");
    expect_signed_target(sent[1], "/dapi/v1/order",
                         "symbol=BTCUSD_PERP&side=BUY&type=MARKET&quantity=3&reduceOnly=true");

    // Without a one-way row nothing is sent after the read.
    server_.push_response(json_reply(200, R"([])"));
    expect_refusal(close(*client_, {"BTCUSD_PERP", "0.1", true}), "нет открытой позиции");
    // A flat row succeeds at once.
    server_.push_response(
        json_reply(200, R"([{"symbol":"BTCUSD_PERP","positionSide":"BOTH","positionAmt":"0.0"}])"));
    EXPECT_TRUE(close(*client_, {"BTCUSD_PERP", "0.1", true}));
    // A failed read is the result.
    server_.push_response(json_reply(401, R"({"code":-2015,"msg":"Invalid API-key"})"));
    expect_refusal(close(*client_, {"BTCUSD_PERP", "0.1", true}),
                   "-2015: Invalid API-key (HTTP 401 Unauthorized)");
    sent = server_.requests();
    // Two requests came from the full close and one from each of the three calls after it. Those
    // three are reads, so no order followed an empty list, a flat row or a failed read.
    ASSERT_EQ(sent.size(), 5u);
    for (std::size_t i = 2; i < 5; ++i) EXPECT_TRUE(sent[i].target.starts_with("/dapi/v1/positionRisk?"));
}

// A venue refusal comes back as formatted text after a request, while the id 1?x=2 is stopped by
// the builder. That is why it needs no queued reply and only two requests are recorded.
TEST_F(CoinmOrderTest, LeverageAndCancelAgainstTheVenue) {
    server_.push_response(json_reply(200, R"({"leverage":20,"maxQty":"100","symbol":"BTCUSD_PERP"})"));
    EXPECT_TRUE(leverage(*client_, "BTCUSD_PERP", 20));
    server_.push_response(json_reply(400, R"({"code":-2011,"msg":"Unknown order sent."})"));
    expect_refusal(cancel(*client_, "BTCUSD_PERP", "283194212"),
                   "-2011: Unknown order sent. (HTTP 400 Bad Request)");
    expect_refusal(cancel(*client_, "BTCUSD_PERP", "1?x=2"), "недопустимое значение: 1?x=2");
    const auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    expect_signed_target(sent[0], "/dapi/v1/leverage", "symbol=BTCUSD_PERP&leverage=20");
    EXPECT_EQ(sent[1].method, "DELETE");
    expect_signed_target(sent[1], "/dapi/v1/order", "symbol=BTCUSD_PERP&orderId=283194212");
}

}  // namespace
}  // namespace dudovevo
