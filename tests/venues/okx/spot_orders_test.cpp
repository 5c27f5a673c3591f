/*
 * Checks OKX spot orders: the request built for each operation, the reading of ids and open
 * orders, and then the same operations run against a fake server. The body constants are shared by
 * the call test and the server test, so a change of format has to satisfy both. Quantities are in
 * coins and go out unchanged, with no contract conversion as for swaps.
 */
#include "venues/okx/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "venues/json_of.hpp"
#include "venues/spot_arm_runs.hpp"
#include "venues/spot_rows_expect.hpp"

namespace dudovevo {
namespace {

const std::string kPlaceBody =
    R"({"instId":"BTC-USDT","ordType":"limit","px":"65000","side":"buy","sz":"0.01","tdMode":"cash"})";
const std::string kSellBody =
    R"({"instId":"BTC-USDT","ordType":"market","side":"sell","sz":"0.5","tdMode":"cash","tgtCcy":"base_ccy"})";

// The order's leverage, 1 here, does not reach the body; "cash" is the mode for trading without
// margin.
TEST(OkxSpotCalls, SortedBodiesInCashMode) {
    expect_call(okx::spot_place_call({"BTC-USDT", "65000", "0.01", 1, true}),
                {"POST", "/api/v5/trade/order", "", kPlaceBody});
    expect_call(
        okx::spot_place_call({"ETH-USDT", "3000", "1", 1, false}),
        {"POST", "/api/v5/trade/order", "",
         R"({"instId":"ETH-USDT","ordType":"limit","px":"3000","side":"sell","sz":"1","tdMode":"cash"})"});
    expect_call(okx::spot_market_sell_call("BTC-USDT", "0.5"),
                {"POST", "/api/v5/trade/order", "", kSellBody});
    expect_call(okx::spot_cancel_call("BTC-USDT", "590"),
                {"POST", "/api/v5/trade/cancel-order", "", R"({"instId":"BTC-USDT","ordId":"590"})"});
    expect_call(okx::spot_open_orders_call(), {"GET", "/api/v5/trade/orders-pending", "instType=SPOT", ""});
}

TEST(OkxSpotReplies, FirstIdAndLimitRows) {
    EXPECT_EQ(okx::read_spot_place_reply(json_of(R"([{"ordId":"312","sCode":"0"},{"ordId":"313"}])")), "312");
    EXPECT_EQ(okx::read_spot_place_reply(json_of(R"([])")), std::nullopt);
    EXPECT_EQ(okx::read_spot_place_reply(json_of(R"({"ordId":"312"})")), std::nullopt);
    // The quantity is what is left to fill: 0.5 less 0.1 filled gives 0.4, and a missing
    // "accFillSz" leaves the full 1. Only "limit" orders are listed, so the post_only one is
    // dropped. The side is compared exactly, so "BUY" reads as a sell. The 5 passed in is copied
    // into each row.
    expect_rows(
        okx::read_spot_open_orders(
            json_of(R"([{"ordId":"1","instId":"BTC-USDT","side":"buy","ordType":"limit","px":"60000",)"
                    R"("sz":"0.5","accFillSz":"0.1"},)"
                    R"({"ordId":"2","instId":"BTC-USDT","side":"sell","ordType":"post_only","px":"1"},)"
                    R"({"ordId":"3","instId":"ETH-USDT","side":"BUY","ordType":"limit","px":3000,"sz":1}])"),
            5),
        {new_order_row(5, "1", "BTC-USDT", true, 60000, 0.4),
         new_order_row(5, "3", "ETH-USDT", false, 3000, 1)});
    // Null means no open orders and gives an empty list, while an object is an error, so an
    // unexpected reply is not mistaken for an empty account.
    expect_rows(okx::read_spot_open_orders(json_of("null"), 5), {});
    expect_list_error(okx::read_spot_open_orders(json_of(R"({"data":[]})"), 5), "непонятный ответ");
}

class OkxSpotTest : public SpotArmTest {
  protected:
    // Overriding SetUp replaces the base one, so it has to be called here; the OKX endpoint is
    // then pointed at the fake server before a test runs.
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::OkxRest});
    }
};

TEST_F(OkxSpotTest, OperationsAgainstTheVenue) {
    const SignedCall place{"POST", "/api/v5/trade/order", "", kPlaceBody};
    // Each row gives the operation, the server's reply, the expected request and the outcome. In
    // the refused row the envelope says only "failed"; the error is taken from the element's sCode
    // and sMsg, which name the real reason.
    const std::vector<SpotRow> rows = {
        {"placed", SpotOp::Place, R"({"code":"0","msg":"","data":[{"ordId":"312","sCode":"0","sMsg":""}]})",
         place, SpotOutcome::placed_as("312")},
        {"refused", SpotOp::Place,
         R"({"code":"1","msg":"failed","data":[{"ordId":"","sCode":"51008","sMsg":"Insufficient balance"}]})",
         place, SpotOutcome::failure("51008: Insufficient balance (HTTP 200 OK)")},
        {"sell",
         SpotOp::Sell,
         R"({"code":"0","msg":"","data":[{"ordId":"313","sCode":"0"}]})",
         {"POST", "/api/v5/trade/order", "", kSellBody},
         SpotOutcome::done()},
        {"cancel",
         SpotOp::Cancel,
         R"({"code":"0","msg":"","data":[{"ordId":"312","sCode":"0"}]})",
         {"POST", "/api/v5/trade/cancel-order", "", R"({"instId":"BTC-USDT","ordId":"312"})"},
         SpotOutcome::done()},
        {"open orders",
         SpotOp::Open,
         R"({"code":"0","msg":"","data":[{"ordId":"4","instId":"BTC-USDT","side":"sell","ordType":"limit",)"
         R"("px":"70000","sz":"0.2","accFillSz":"0"}]})",
         {"GET", "/api/v5/trade/orders-pending", "instType=SPOT", ""},
         SpotOutcome::listed({new_order_row(kConnection, "4", "BTC-USDT", false, 70000, 0.2)})},
        {"open orders of no list",
         SpotOp::Open,
         R"({"code":"0","msg":"","data":{"orders":[]}})",
         {"GET", "/api/v5/trade/orders-pending", "instType=SPOT", ""},
         SpotOutcome::failure("непонятный ответ")},
    };
    auto client = client_with(VenueId::OkxSpot, {"ok-key", "ok-secret", "ok-pass"});
    // The order must match kPlaceBody, and "312" is the id that the cancel row expects in its
    // body. The sell quantity 0.5 is not passed here, so kSellBody has to agree with what run_rows
    // sells.
    run_rows(*client, rows, {"BTC-USDT", "65000", "0.01", 1, true}, "312");
    // The first request is the place, the first row, so this shows that the key reaches the header
    // of a real operation.
    EXPECT_EQ(server_.requests().front().header("OK-ACCESS-KEY"), std::optional<std::string>("ok-key"));
}

}  // namespace
}  // namespace dudovevo
