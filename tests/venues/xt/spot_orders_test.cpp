/*
 * Checks how XT spot requests are built and how the replies are read, first as plain functions and
 * then through a client talking to the fake server. The function tests pin the method, path, query
 * and body text of a call. The table test gives the client scripted replies and states both the
 * request it should send and the outcome it should report. Both parts use the same body texts, so
 * a change in the JSON shows up in each.
 */
#include "venues/xt/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "venues/json_of.hpp"
#include "venues/spot_arm_runs.hpp"
#include "venues/spot_rows_expect.hpp"

namespace dudovevo {
namespace {

// The expected body is one text, so key order and quoted numbers count as much as the values.
const std::string kPlaceBody =
    R"({"bizType":"SPOT","price":"65000","quantity":"0.01","side":"BUY","symbol":"btc_usdt",)"
    R"("timeInForce":"GTC","type":"LIMIT"})";
const std::string kSellBody =
    R"({"bizType":"SPOT","quantity":"0.5","side":"SELL","symbol":"btc_usdt","timeInForce":"IOC",)"
    R"("type":"MARKET"})";

TEST(XtSpotCalls, SortedBodiesAndTheIdInThePath) {
    // The last field picks the side: true gives BUY here, false gives SELL in the next call.
    expect_call(xt::spot_place_call({"btc_usdt", "65000", "0.01", 1, true}),
                {"POST", "/v4/order", "", kPlaceBody});
    expect_call(xt::spot_place_call({"eth_usdt", "3000", "1", 1, false}),
                {"POST", "/v4/order", "",
                 R"({"bizType":"SPOT","price":"3000","quantity":"1","side":"SELL","symbol":"eth_usdt",)"
                 R"("timeInForce":"GTC","type":"LIMIT"})"});
    expect_call(xt::spot_market_sell_call("btc_usdt", "0.5"), {"POST", "/v4/order", "", kSellBody});
    expect_call(xt::spot_cancel_call("2985"), {"DELETE", "/v4/order/2985", "", ""});
    expect_call(xt::spot_open_orders_call(), {"GET", "/v4/open-order", "bizType=SPOT", ""});
    // The id becomes part of the path, so slashes and dots in it could name another path.
    expect_refusal(xt::spot_cancel_call("29/../85"), "недопустимое значение: 29/../85");
}

TEST(XtSpotReplies, IdAndRowsOfBinanceShape) {
    EXPECT_EQ(xt::read_spot_place_reply(json_of(R"({"orderId":"6216559590087220004"})")),
              "6216559590087220004");
    // A reply without an id gives no value, not an empty id.
    EXPECT_EQ(xt::read_spot_place_reply(json_of(R"({})")), std::nullopt);
    // The quantity is what is left to fill: 0.3 - 0.1 = 0.2. The MARKET row is dropped.
    expect_rows(
        xt::read_spot_open_orders(
            json_of(R"([{"orderId":"7","symbol":"btc_usdt","side":"BUY","type":"LIMIT","price":"60000",)"
                    R"("origQty":"0.3","executedQty":"0.1"},{"orderId":"8","type":"MARKET"}])"),
            1),
        {new_order_row(1, "7", "btc_usdt", true, 60000, 0.2)});
    // Null counts as an empty list, while an object in place of the list is an error.
    expect_rows(xt::read_spot_open_orders(json_of("null"), 1), {});
    expect_list_error(xt::read_spot_open_orders(json_of(R"({"items":[]})"), 1), "непонятный ответ");
}

class XtSpotTest : public SpotArmTest {
  protected:
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::XtSpotRest});
    }
};

TEST_F(XtSpotTest, OperationsAgainstTheVenue) {
    const SignedCall place{"POST", "/v4/order", "", kPlaceBody};
    // A refusal arrives with HTTP 200, so the outcome has to come from "rc", with its text built
    // from "mc" and "ma".
    const std::vector<SpotRow> rows = {
        {"placed", SpotOp::Place, R"({"rc":0,"mc":"SUCCESS","ma":[],"result":{"orderId":"621"}})", place,
         SpotOutcome::placed_as("621")},
        {"refused", SpotOp::Place, R"({"rc":1,"mc":"ORDER_001","ma":["balance"],"result":null})", place,
         SpotOutcome::failure("ORDER_001: balance (HTTP 200 OK)")},
        {"sell",
         SpotOp::Sell,
         R"({"rc":0,"mc":"SUCCESS","ma":[],"result":{"orderId":"622"}})",
         {"POST", "/v4/order", "", kSellBody},
         SpotOutcome::done()},
        {"cancel",
         SpotOp::Cancel,
         R"({"rc":0,"mc":"SUCCESS","ma":[],"result":{}})",
         {"DELETE", "/v4/order/621", "", ""},
         SpotOutcome::done()},
        {"open orders",
         SpotOp::Open,
         R"({"rc":0,"mc":"SUCCESS","ma":[],"result":[{"orderId":"9","symbol":"btc_usdt","side":"SELL",)"
         R"("type":"LIMIT","price":"70000","origQty":"1","executedQty":"0.25"}]})",
         {"GET", "/v4/open-order", "bizType=SPOT", ""},
         SpotOutcome::listed({new_order_row(kConnection, "9", "btc_usdt", false, 70000, 0.75)})},
    };
    auto client = client_of("xt_spot", "xt-key", "xt-secret");
    run_rows(*client, rows, {"btc_usdt", "65000", "0.01", 1, true}, "621");
    EXPECT_EQ(server_.requests().front().header("validate-appkey"), std::optional<std::string>("xt-key"));
}

}  // namespace
}  // namespace dudovevo
