/*
 * Tests WhiteBIT spot orders from the request builders, through the reply readers, to whole
 * operations against a fake server. The fixture points the venue's REST endpoint at that server
 * and makes one client per test. The signer adds a path and a nonce to each body, so order_body
 * checks these two and strips them, which lets the operation tests compare the same plain bodies
 * as the builder tests. Refusals are checked by their text and by the number of requests that
 * arrived.
 */
#include "venues/whitebit/spot_orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/object.hpp>
#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/spot_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace spot_arms;

// The base SetUp runs first, then the endpoint is redirected, and the client is made last, when
// the address already leads to the fake.
class WhitebitSpotOrderTest : public SpotArmTest {
  protected:
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::WhitebitRest});
        client_ = client_of("whitebit_spot", "wb-key", "wb-secret");
    }
    // The sent body without the path and nonce that the signer adds; the path must be the target.
    static std::string order_body(const RecordedRequest& sent) {
        // EXPECT and an early return are used because gtest's ASSERT macros need a function that
        // returns void. A body that is no JSON object comes back as it was sent, so the caller's
        // comparison fails and shows it.
        auto body = parse_json(sent.body);
        EXPECT_TRUE(body) << sent.body;
        if (!body || !body->is_object()) return sent.body;
        // Both added members are checked before they are erased; afterwards a missing one could no
        // longer be noticed.
        EXPECT_EQ(json_text(json_member(*body, "request")), sent.target);
        EXPECT_NE(json_member(*body, "nonce"), nullptr);
        body->as_object().erase("request");
        body->as_object().erase("nonce");
        // Written with sorted keys, so the text compares equal to the expected bodies, whose keys
        // are in alphabetical order.
        return write_json_sorted(*body);
    }
    std::unique_ptr<VenueClient> client_;
};

TEST_F(WhitebitSpotOrderTest, Builders) {
    // The order's fourth value, 1, has no place in a spot body.
    EXPECT_EQ(whitebit::spot_place_call({"BTC_USDT", "65000", "0.01", 1, true}),
              (SignedCall{"POST", "/api/v4/order/new", "",
                          R"({"amount":"0.01","market":"BTC_USDT","price":"65000","side":"buy"})"}));
    EXPECT_EQ(whitebit::spot_place_call({"BTC_USDT", "65000", "0.01", 1, false}),
              (SignedCall{"POST", "/api/v4/order/new", "",
                          R"({"amount":"0.01","market":"BTC_USDT","price":"65000","side":"sell"})"}));
    // A market sell carries the amount but no price.
    EXPECT_EQ(whitebit::spot_sell_call("BTC_USDT", "0.5"),
              (SignedCall{"POST", "/api/v4/order/stock_market", "",
                          R"({"amount":"0.5","market":"BTC_USDT","side":"sell"})"}));
    // This builder takes the id as text and can itself refuse, so its result is either a call or
    // an error. An empty id is refused just like "abc".
    expect_call(whitebit::spot_cancel_call("BTC_USDT", "4180284841"),
                {"POST", "/api/v4/order/cancel", "", R"({"market":"BTC_USDT","orderId":4180284841})"});
    expect_refusal(whitebit::spot_cancel_call("BTC_USDT", "abc"), "неверный id ордера: abc");
    expect_refusal(whitebit::spot_cancel_call("BTC_USDT", ""), "неверный id ордера: ");
    // The builder leaves the body empty; the signer still turns it into an object, as the open
    // orders test shows.
    EXPECT_EQ(whitebit::spot_open_orders_call(), (SignedCall{"POST", "/api/v4/orders", "", ""}));
}

TEST_F(WhitebitSpotOrderTest, Readers) {
    // "NEW" does not come from the reply, which has no status here. A reply without an orderId is
    // still read as placed, with nullopt for the id.
    EXPECT_EQ(whitebit::read_spot_place_reply(*parse_json(R"({"orderId":4180284841,"market":"BTC_USDT"})")),
              (SpotPlaced{"4180284841", "NEW"}));
    EXPECT_EQ(whitebit::read_spot_place_reply(*parse_json(R"({"market":"BTC_USDT"})")),
              (SpotPlaced{std::nullopt, "NEW"}));
    struct Case {
        const char* row;
        std::optional<std::string> expected;
    };
    // The columns are id, market, side, what is left, price and the number passed as the second
    // argument, here 9. Price and left may be numbers or texts. The side is compared exactly, so
    // "Buy" reads as SELL. Rows of type "stop limit" and "market" give no row at all.
    const Case cases[] = {
        {R"({"orderId":1,"market":"BTC_USDT","side":"buy","type":"limit","price":"65000","left":"0.004"})",
         "1 | BTC_USDT | BUY | 0.004 | 65000 | 9"},
        {R"({"orderId":2,"market":"ETH_USDT","side":"sell","type":"limit","price":3000,"left":1.5})",
         "2 | ETH_USDT | SELL | 1.5 | 3000 | 9"},
        {R"({"orderId":3,"market":"ETH_USDT","side":"Buy","type":"limit","price":"1","left":"1"})",
         "3 | ETH_USDT | SELL | 1 | 1 | 9"},
        {R"({"orderId":4,"market":"ETH_USDT","side":"buy","type":"stop limit","price":"1","left":"1"})",
         std::nullopt},
        {R"({"orderId":5,"market":"ETH_USDT","side":"buy","type":"market"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        expect_row(whitebit::read_whitebit_open_order(*parse_json(c.row), 9), c.expected);
    }
}

TEST_F(WhitebitSpotOrderTest, OperationsAgainstTheVenue) {
    struct Case {
        const char* name;
        OrderOp op;
        int status;
        std::string reply;
        std::string path;
        std::string body;
        Outcome expected;
    };
    // Only a successful place reports an id; sell and cancel succeed without one, even though
    // their replies hold an orderId.
    const Case cases[] = {
        {"place", OrderOp::Place, 200, R"({"orderId":4180284841,"market":"BTC_USDT"})", "/api/v4/order/new",
         R"({"amount":"0.01","market":"BTC_USDT","price":"65000","side":"buy"})",
         Outcome::success("4180284841")},
        {"place refused", OrderOp::Place, 422,
         R"({"code":10,"message":"Not enough balance","errors":{"amount":["Not enough balance"]}})",
         "/api/v4/order/new", R"({"amount":"0.01","market":"BTC_USDT","price":"65000","side":"buy"})",
         Outcome::failure("10: Not enough balance (HTTP 422 Unprocessable Entity)")},
        {"sell", OrderOp::Close, 200, R"({"orderId":5})", "/api/v4/order/stock_market",
         R"({"amount":"0.01","market":"BTC_USDT","side":"sell"})", Outcome::success()},
        {"cancel", OrderOp::Cancel, 200, R"({"orderId":4180284841})", "/api/v4/order/cancel",
         R"({"market":"BTC_USDT","orderId":4180284841})", Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One set of inputs serves all operations: the order for placing, "0.01" as the amount to
        // sell, and the id for cancelling. The call returns the request the fake recorded.
        const RecordedRequest sent =
            run_spot_op(*client_, c.op, {{"BTC_USDT", "65000", "0.01", 1, true}, "0.01", "4180284841"},
                        json_reply(c.status, c.reply), c.expected);
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, c.path);
        EXPECT_EQ(order_body(sent), c.body);
        expect_headers(sent, {"X-TXC-APIKEY", "X-TXC-PAYLOAD", "X-TXC-SIGNATURE"});
    }
    expect_refusal(spot_cancel(*client_, "BTC_USDT", "abc"), "неверный id ордера: abc");
    // One request per case; the cancel with a bad id above added none.
    EXPECT_EQ(server_.requests().size(), std::size(cases));
}

TEST_F(WhitebitSpotOrderTest, OpenOrdersAgainstTheVenue) {
    // The second row is a "stop market" order, which the reader drops, so one row of two is
    // expected.
    server_.push_response(json_reply(
        200,
        R"([{"orderId":1,"market":"BTC_USDT","side":"buy","type":"limit","price":"65000","left":"0.004"},)"
        R"({"orderId":2,"market":"BTC_USDT","side":"buy","type":"stop market","price":"0","left":"1"}])"));
    const auto list = spot_orders(*client_, 6);
    ASSERT_TRUE(list) << list.error().text;
    // The last column is the 6 that was passed to spot_orders.
    expect_rows(list->rows, {"1 | BTC_USDT | BUY | 0.004 | 65000 | 6"});
    const auto sent = server_.requests();
    // An ASSERT, since sent[0] is read right after it.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, "/api/v4/orders");
    // With path and nonce taken out nothing remains: the request has no filter by market.
    EXPECT_EQ(order_body(sent[0]), "{}");

    // HTTP 200 is not enough: the reply must be an array itself, and an object that wraps a list
    // is refused as not understood.
    server_.push_response(json_reply(200, R"({"records":[]})"));
    expect_refusal(spot_orders(*client_, 6), "непонятный ответ");
}

}  // namespace
}  // namespace dudovevo
