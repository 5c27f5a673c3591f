/*
 * Checks the spot requests and replies in isolation, then the same operations through a client
 * talking to a fake venue. The builder tests fix method, path, query and body, and the reply tests
 * fix how an order id and the open orders are read from JSON. The last test shares the expected
 * bodies with the builder tests and adds what only a real exchange shows: the path prefix, the key
 * header and the text of a refusal.
 */
#include "venues/gate/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "venues/json_of.hpp"
#include "venues/spot_arm_runs.hpp"
#include "venues/spot_rows_expect.hpp"

namespace dudovevo {
namespace {

// Keys are in alphabetical order, and the two literals join into one body without a break. The
// builder test and the venue test both expect this text, so both must place the same order: buy
// 0.01 at 65000.
const std::string kPlaceBody =
    R"({"amount":"0.01","currency_pair":"BTC_USDT","price":"65000","side":"buy","time_in_force":"gtc",)"
    R"("type":"limit"})";
// A market sell carries no price and is ioc, where the limit order is gtc.
const std::string kSellBody =
    R"({"amount":"0.5","currency_pair":"BTC_USDT","side":"sell","time_in_force":"ioc","type":"market"})";

TEST(GateSpotCalls, SortedBodiesAndTheCancelPath) {
    expect_call(gate::spot_place_call({"BTC_USDT", "65000", "0.01", 1, true}),
                {"POST", "/spot/orders", "", kPlaceBody});
    expect_call(
        gate::spot_place_call({"ETH_USDT", "3000", "1", 1, false}),
        {"POST", "/spot/orders", "",
         R"({"amount":"1","currency_pair":"ETH_USDT","price":"3000","side":"sell","time_in_force":"gtc",)"
         R"("type":"limit"})"});
    expect_call(gate::spot_market_sell_call("BTC_USDT", "0.5"), {"POST", "/spot/orders", "", kSellBody});
    expect_call(gate::spot_cancel_call("BTC_USDT", "1852"),
                {"DELETE", "/spot/orders/1852", "currency_pair=BTC_USDT", ""});
    expect_call(gate::spot_open_orders_call(), {"GET", "/spot/open_orders", "", ""});
    // The id goes into the path, where a ? would start the query early. The pair goes into the
    // query, where the & in the next check would add a parameter x.
    expect_refusal(gate::spot_cancel_call("BTC_USDT", "18?52"), "недопустимое значение: 18?52");
    expect_refusal(gate::spot_cancel_call("BTC_USDT&x=1", "1852"), "недопустимое значение: BTC_USDT&x=1");
}

TEST(GateSpotReplies, LimitOrdersOfEveryPair) {
    EXPECT_EQ(gate::read_spot_place_reply(json_of(R"({"id":"1852454420","status":"open"})")), "1852454420");
    EXPECT_EQ(gate::read_spot_place_reply(json_of(R"({"id":""})")), std::nullopt);
    // Orders arrive grouped by pair and come out as one flat list. Order 2 is left out because it
    // is a market order, the null list of DOT_USDT adds nothing, and the price 3000 is read from a
    // number as well as from text. The 6 passed in returns in the rows.
    expect_rows(
        gate::read_spot_open_orders(
            json_of(R"([{"currency_pair":"BTC_USDT","total":2,"orders":[)"
                    R"({"id":"1","currency_pair":"BTC_USDT","type":"limit","side":"buy","price":"60000",)"
                    R"("left":"0.4","amount":"0.5"},)"
                    R"({"id":"2","currency_pair":"BTC_USDT","type":"market","side":"sell","left":"1"}]},)"
                    R"({"currency_pair":"ETH_USDT","orders":[)"
                    R"({"id":"3","currency_pair":"ETH_USDT","type":"limit","side":"sell","price":3000,)"
                    R"("left":2}]},{"currency_pair":"DOT_USDT","orders":null}])"),
            6),
        {new_order_row(6, "1", "BTC_USDT", true, 60000, 0.4),
         new_order_row(6, "3", "ETH_USDT", false, 3000, 2)});
    expect_rows(gate::read_spot_open_orders(json_of("[]"), 6), {});
    // A null reply means no orders, the same as an empty array.
    expect_rows(gate::read_spot_open_orders(json_of("null"), 6), {});
    // An object in place of the outer array is an error, so it cannot pass for an empty list.
    expect_list_error(gate::read_spot_open_orders(json_of(R"({"orders":[]})"), 6), "непонятный ответ");
    // A group without its orders member is an error too, unlike DOT_USDT above, where the member
    // is present but null.
    expect_list_error(gate::read_spot_open_orders(json_of(R"([{"currency_pair":"BTC_USDT"}])"), 6),
                      "непонятный ответ");
}

class GateSpotTest : public SpotArmTest {
  protected:
    // The override replaces the base SetUp, so it has to call it before redirecting the REST
    // endpoint to the fake.
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::GateRest});
    }
};

TEST_F(GateSpotTest, OperationsAgainstTheVenue) {
    const SignedCall place{"POST", "/spot/orders", "", kPlaceBody};
    const std::vector<SpotRow> rows = {
        {"placed", SpotOp::Place, R"({"id":"1852454420","status":"open"})", place,
         SpotOutcome::placed_as("1852454420")},
        {"sell",
         SpotOp::Sell,
         R"({"id":"1852454421","status":"closed"})",
         {"POST", "/spot/orders", "", kSellBody},
         SpotOutcome::done()},
        {"cancel",
         SpotOp::Cancel,
         R"({"id":"1852454420","status":"cancelled"})",
         {"DELETE", "/spot/orders/1852454420", "currency_pair=BTC_USDT", ""},
         SpotOutcome::done()},
        {"open orders",
         SpotOp::Open,
         R"([{"currency_pair":"BTC_USDT","orders":[{"id":"5","currency_pair":"BTC_USDT","type":"limit",)"
         R"("side":"sell","price":"70000","left":"0.1"}]}])",
         {"GET", "/spot/open_orders", "", ""},
         SpotOutcome::listed({new_order_row(kConnection, "5", "BTC_USDT", false, 70000, 0.1)})},
    };
    auto client = client_of("gate_spot", "gt-key", "gt-secret");
    // The order feeds the Place row and the id feeds the Cancel row, which is why that id appears
    // in the expected DELETE path.
    run_rows(*client, rows, {"BTC_USDT", "65000", "0.01", 1, true}, "1852454420", "/api/v4");
    EXPECT_EQ(server_.requests().front().header("KEY"), std::optional<std::string>("gt-key"));

    // The reply is queued before the call that will consume it.
    server_.push_response(
        json_reply(400, R"({"label":"BALANCE_NOT_ENOUGH","message":"Not enough balance"})"));
    auto refused = spot_place(*client, {"BTC_USDT", "65000", "0.01", 1, true});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "BALANCE_NOT_ENOUGH: Not enough balance (HTTP 400 Bad Request)");
}

}  // namespace
}  // namespace dudovevo
