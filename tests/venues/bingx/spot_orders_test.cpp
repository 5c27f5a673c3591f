/*
 * Tests BingX spot orders in three layers: the builders that produce a SignedCall, the readers
 * that turn reply data into an id or order rows, and the whole operations run through a client
 * against a fake server. The last layer also checks the key header, the signed tail of the query
 * and the record of traded symbols. The builder test and the operation rows share one expected
 * query, so both must use the same order values.
 */
#include "venues/bingx/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "venues/json_of.hpp"
#include "venues/spot_arm_runs.hpp"
#include "venues/spot_rows_expect.hpp"

namespace dudovevo {
namespace {

// Matches the order {"BTC-USDT", "65000", "0.01", 1, true}; a change to that order in either test
// that uses it needs the same change here. Quantity comes before price, unlike in the swap query.
const std::string kPlace = "symbol=BTC-USDT&side=BUY&type=LIMIT&quantity=0.01&price=65000&timeInForce=GTC";

TEST(BingxSpotCalls, EveryValueInTheQuery) {
    expect_call(bingx::spot_place_call({"BTC-USDT", "65000", "0.01", 1, true}),
                {"POST", "/openApi/spot/v1/trade/order", kPlace, ""});
    expect_call(bingx::spot_place_call({"ETH-USDT", "3000.5", "1", 1, false}),
                {"POST", "/openApi/spot/v1/trade/order",
                 "symbol=ETH-USDT&side=SELL&type=LIMIT&quantity=1&price=3000.5&timeInForce=GTC", ""});
    // A market sell names a quantity only: neither price nor timeInForce may appear.
    expect_call(
        bingx::spot_market_sell_call("BTC-USDT", "0.5"),
        {"POST", "/openApi/spot/v1/trade/order", "symbol=BTC-USDT&side=SELL&type=MARKET&quantity=0.5", ""});
    expect_call(bingx::spot_cancel_call("BTC-USDT", "177"),
                {"POST", "/openApi/spot/v1/trade/cancel", "symbol=BTC-USDT&orderId=177", ""});
    EXPECT_EQ(bingx::spot_open_orders_call(),
              (SignedCall{"GET", "/openApi/spot/v1/trade/openOrders", "", ""}));
    // The "&" would end the symbol and start a parameter x, so the builder returns an error
    // instead of a call.
    expect_refusal(bingx::spot_place_call({"BTC-USDT&x=1", "1", "1", 1, true}),
                   "недопустимое значение: BTC-USDT&x=1");
    expect_refusal(bingx::spot_cancel_call("BTC-USDT", "1/2"), "недопустимое значение: 1/2");
}

TEST(BingxSpotReplies, IdOfAnObjectAndRowsOfBinanceShape) {
    // This id is above 2^53, so reading it through a double would change its last digits; it has
    // to stay an integer until it becomes text.
    EXPECT_EQ(bingx::read_spot_place_reply(json_of(R"({"orderId":1735950000000000001})")),
              "1735950000000000001");
    // An array is no place reply, even though its first element has an orderId.
    EXPECT_EQ(bingx::read_spot_place_reply(json_of(R"([{"orderId":1}])")), std::nullopt);
    EXPECT_EQ(bingx::read_spot_place_reply(json_of(R"({"orderId":""})")), std::nullopt);
    // The amount is what is left to fill: origQty 0.2 less executedQty 0.05 gives 0.15. The MARKET
    // row is dropped, SELL becomes false, and the 2 passed to the reader is carried into the row.
    expect_rows(bingx::read_spot_open_orders(
                    json_of(R"({"orders":[{"orderId":5,"symbol":"BTC-USDT","side":"SELL","type":"LIMIT",)"
                            R"("price":"70000","origQty":"0.2","executedQty":"0.05"},)"
                            R"({"orderId":6,"symbol":"BTC-USDT","side":"BUY","type":"MARKET"}]})"),
                    2),
                {new_order_row(2, "5", "BTC-USDT", false, 70000, 0.15)});
    // A null "orders" means no open orders and gives an empty list. A missing "orders" or a
    // top-level array is an error, so an unknown shape can't pass for an empty account.
    expect_rows(bingx::read_spot_open_orders(json_of(R"({"orders":null})"), 2), {});
    expect_list_error(bingx::read_spot_open_orders(json_of(R"({"list":[]})"), 2), "непонятный ответ");
    expect_list_error(bingx::read_spot_open_orders(json_of("[]"), 2), "непонятный ответ");
}

class BingxSpotTest : public SpotArmTest {
  protected:
    void SetUp() override {
        // The base setup runs first; then the BingX REST endpoint is redirected, so every client
        // made in these tests talks to the fake server.
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::BingxRest});
    }
};

TEST_F(BingxSpotTest, OperationsAgainstTheVenue) {
    const SignedCall place{"POST", "/openApi/spot/v1/trade/order", kPlace, ""};
    // A successful place reply without an id still counts as placed, with the id left empty: the
    // venue took the order, and reporting a failure could lead to a second one. A non-zero code is
    // a failure even with HTTP 200.
    const std::vector<SpotRow> rows = {
        {"placed", SpotOp::Place, R"({"code":0,"data":{"orderId":1735950000000000001}})", place,
         SpotOutcome::placed_as("1735950000000000001")},
        {"placed without an id", SpotOp::Place, R"({"code":0,"data":{}})", place, SpotOutcome::placed_as({})},
        {"refused", SpotOp::Place, R"({"code":100490,"msg":"insufficient balance"})", place,
         SpotOutcome::failure("100490: insufficient balance (HTTP 200 OK)")},
        {"sell",
         SpotOp::Sell,
         R"({"code":0,"data":{"orderId":2}})",
         {"POST", "/openApi/spot/v1/trade/order", "symbol=BTC-USDT&side=SELL&type=MARKET&quantity=0.5", ""},
         SpotOutcome::done()},
        {"cancel",
         SpotOp::Cancel,
         R"({"code":0,"data":{}})",
         {"POST", "/openApi/spot/v1/trade/cancel", "symbol=BTC-USDT&orderId=177", ""},
         SpotOutcome::done()},
        {"open orders",
         SpotOp::Open,
         R"({"code":0,"data":{"orders":[{"orderId":5,"symbol":"BTC-USDT","side":"BUY","type":"LIMIT",)"
         R"("price":"60000","origQty":"0.2","executedQty":"0"}]}})",
         {"GET", "/openApi/spot/v1/trade/openOrders", "", ""},
         SpotOutcome::listed({new_order_row(kConnection, "5", "BTC-USDT", true, 60000, 0.2)})},
        {"open orders of an odd shape",
         SpotOp::Open,
         R"({"code":0,"data":{"rows":[]}})",
         {"GET", "/openApi/spot/v1/trade/openOrders", "", ""},
         SpotOutcome::failure("непонятный ответ")},
    };
    auto client = client_of("bingx_spot", "bx-key", "bx-secret");
    // The order and the id "177" must agree with the requests the rows expect.
    run_rows(*client, rows, {"BTC-USDT", "65000", "0.01", 1, true}, "177");
    const auto sent = server_.requests();
    // An empty list must stop the test here, as front() on it is undefined.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().header("X-BX-APIKEY"), std::optional<std::string>("bx-key"));
    // The leading "&" shows that timestamp and signature follow the order's own parameters, with
    // the signature last.
    EXPECT_NE(sent.front().target.find("&timestamp=1700000000000&signature="), std::string::npos);
    // The symbol is recorded once, however many operations name it.
    EXPECT_EQ(pairs_.traded_symbols(), (std::set<std::string, std::less<>>{"BTC-USDT"}));
}

TEST_F(BingxSpotTest, AnIdWithoutAnArmOfItsOwnTakesTheBingxRequests) {
    // The reply is queued before the call so that the server has an answer ready when the request
    // comes in.
    server_.push_response(json_reply(200, R"({"code":0,"data":{}})"));
    // The client carries the swap id, yet the cancel must go to the spot path: spot operations
    // fall back to the BingX spot requests for it.
    auto client = client_with(VenueId::BingxSwap, {"bx-key", "bx-secret", ""});
    EXPECT_TRUE(spot_cancel(*client, "BTC-USDT", "177"));
    ASSERT_EQ(server_.requests().size(), 1u);
    expect_sent(server_.requests()[0],
                {"POST", "/openApi/spot/v1/trade/cancel", "symbol=BTC-USDT&orderId=177", ""});
}

TEST_F(BingxSpotTest, NothingIsSentForAValueThatCouldAddParameters) {
    auto client = client_of("bingx_spot", "bx-key", "bx-secret");
    auto placed = spot_place(*client, {"BTC USDT", "1", "1", 1, true});
    ASSERT_FALSE(placed);
    EXPECT_EQ(placed.error().text, "недопустимое значение: BTC USDT");
    // The symbol counts as traded all the same.
    EXPECT_EQ(pairs_.traded_symbols(), (std::set<std::string, std::less<>>{"BTC USDT"}));
    // The refusal has to come before any network use, not from the venue.
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace dudovevo
