/*
 * Tests Bitget spot orders, first the call builders and reply readers on their own, then the
 * operations through a client and a fake server. The body constants are shared by both parts, so
 * the builder test and the full run demand the same text. Sizes are written as given, and the open
 * order reader works out what is still unfilled.
 */
#include "venues/bitget/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "venues/json_of.hpp"
#include "venues/spot_arm_runs.hpp"
#include "venues/spot_rows_expect.hpp"

namespace dudovevo {
namespace {

const std::string kPlaceBody =
    R"({"force":"gtc","orderType":"limit","price":"65000","side":"buy","size":"0.01","symbol":"BTCUSDT"})";
const std::string kSellBody = R"({"orderType":"market","side":"sell","size":"0.5","symbol":"BTCUSDT"})";

// A market sell goes to the same path as a limit order; it differs in orderType and leaves out
// force and price.
TEST(BitgetSpotCalls, SortedBodies) {
    expect_call(bitget::spot_place_call({"BTCUSDT", "65000", "0.01", 1, true}),
                {"POST", "/api/v2/spot/trade/place-order", "", kPlaceBody});
    expect_call(
        bitget::spot_place_call({"ETHUSDT", "3000", "1", 1, false}),
        {"POST", "/api/v2/spot/trade/place-order", "",
         R"({"force":"gtc","orderType":"limit","price":"3000","side":"sell","size":"1","symbol":"ETHUSDT"})"});
    expect_call(bitget::spot_market_sell_call("BTCUSDT", "0.5"),
                {"POST", "/api/v2/spot/trade/place-order", "", kSellBody});
    expect_call(bitget::spot_cancel_call("BTCUSDT", "1001"),
                {"POST", "/api/v2/spot/trade/cancel-order", "", R"({"orderId":"1001","symbol":"BTCUSDT"})"});
    expect_call(bitget::spot_open_orders_call(), {"GET", "/api/v2/spot/trade/unfilled-orders", "", ""});
}

// The price is the limit if the row has one above 0, else priceAvg: order 4 gives 100, not 101.5,
// while order 2 has no price and gives 101.5. The open size is size minus baseVolume, so order 1
// gives 2 - 0.5 = 1.5, and a missing baseVolume counts as 0. Order 3 is a market order and is
// dropped.
TEST(BitgetSpotReplies, TheLimitPriceAndTheRemainingSize) {
    EXPECT_EQ(bitget::read_spot_place_reply(json_of(R"({"orderId":"1001","clientOid":"x"})")), "1001");
    EXPECT_EQ(bitget::read_spot_place_reply(json_of(R"({})")), std::nullopt);
    expect_rows(
        bitget::read_spot_open_orders(
            json_of(R"([{"orderId":"1","symbol":"BTCUSDT","side":"buy","orderType":"limit",)"
                    R"("priceAvg":"0","price":"100","size":"2","baseVolume":"0.5"},)"
                    R"({"orderId":"2","symbol":"BTCUSDT","side":"sell","orderType":"limit",)"
                    R"("priceAvg":"101.5","size":"1"},)"
                    R"({"orderId":"3","symbol":"BTCUSDT","side":"sell","orderType":"market","size":"1"},)"
                    // Partly filled above its limit: it still rests at the limit.
                    R"({"orderId":"4","symbol":"BTCUSDT","side":"sell","orderType":"limit",)"
                    R"("priceAvg":"101.5","price":"100","size":"2","baseVolume":"1"}])"),
            4),
        {new_order_row(4, "1", "BTCUSDT", true, 100, 1.5), new_order_row(4, "2", "BTCUSDT", false, 101.5, 1),
         new_order_row(4, "4", "BTCUSDT", false, 100, 1)});
    // A null payload is an empty list, while an object is refused, so a changed reply shape can't
    // pass for having no orders.
    expect_rows(bitget::read_spot_open_orders(json_of("null"), 4), {});
    expect_list_error(bitget::read_spot_open_orders(json_of(R"({"list":[]})"), 4), "непонятный ответ");
}

class BitgetSpotTest : public SpotArmTest {
  protected:
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::BitgetRest});
    }
};

TEST_F(BitgetSpotTest, OperationsAgainstTheVenue) {
    const SignedCall place{"POST", "/api/v2/spot/trade/place-order", "", kPlaceBody};
    // The failure text is put together from code, message and HTTP status, which is 200 here even
    // for a refusal. Sell reports only that it is done, without the id 1002 it received.
    const std::vector<SpotRow> rows = {
        {"placed", SpotOp::Place, R"({"code":"00000","msg":"success","data":{"orderId":"1001"}})", place,
         SpotOutcome::placed_as("1001")},
        {"refused", SpotOp::Place, R"({"code":"43012","msg":"Insufficient balance"})", place,
         SpotOutcome::failure("43012: Insufficient balance (HTTP 200 OK)")},
        {"sell",
         SpotOp::Sell,
         R"({"code":"00000","msg":"success","data":{"orderId":"1002"}})",
         {"POST", "/api/v2/spot/trade/place-order", "", kSellBody},
         SpotOutcome::done()},
        {"cancel",
         SpotOp::Cancel,
         R"({"code":"00000","msg":"success","data":{"orderId":"1001"}})",
         {"POST", "/api/v2/spot/trade/cancel-order", "", R"({"orderId":"1001","symbol":"BTCUSDT"})"},
         SpotOutcome::done()},
        {"open orders",
         SpotOp::Open,
         R"({"code":"00000","msg":"success","data":[{"orderId":"7","symbol":"BTCUSDT","side":"sell",)"
         R"("orderType":"limit","priceAvg":"0","price":"70000","size":"0.5","baseVolume":"0"}]})",
         {"GET", "/api/v2/spot/trade/unfilled-orders", "", ""},
         SpotOutcome::listed({new_order_row(kConnection, "7", "BTCUSDT", false, 70000, 0.5)})},
    };
    // Bitget takes a third credential, a passphrase, besides key and secret.
    auto client = client_with(VenueId::BitgetSpot, {"bg-key", "bg-secret", "bg-pass"});
    run_rows(*client, rows, {"BTCUSDT", "65000", "0.01", 1, true}, "1001");
    // The key header of the first recorded request has to carry the key given to this client.
    EXPECT_EQ(server_.requests().front().header("ACCESS-KEY"), std::optional<std::string>("bg-key"));
}

}  // namespace
}  // namespace dudovevo
