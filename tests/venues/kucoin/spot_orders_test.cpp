/*
 * Checks the KuCoin spot order code at two levels: request builders and reply readers called
 * directly, then a client running the same operations against a fake server. Both levels share the
 * body constants, so what a builder makes must also be what the server receives. Replies end as
 * order ids, open-order rows or error texts, which are compared in turn.
 */
#include "venues/kucoin/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "venues/json_of.hpp"
#include "venues/spot_arm_runs.hpp"
#include "venues/spot_rows_expect.hpp"

namespace dudovevo {
namespace {

// The keys stand in alphabetical order and the body is expected as text, so key order matters as
// well as content. The client test shares this constant, so its clientOid must also come out as
// 1700000000000.
const std::string kPlaceBody =
    R"({"clientOid":"1700000000000","price":"65000","side":"buy","size":"0.01","symbol":"BTC-USDT",)"
    R"("type":"limit"})";
const std::string kSellBody =
    R"({"clientOid":"1700000000000","side":"sell","size":"0.5","symbol":"BTC-USDT","type":"market"})";

TEST(KucoinSpotCalls, SortedBodiesWithTheClientIdOfTheMoment) {
    expect_call(kucoin::spot_place_call({"BTC-USDT", "65000", "0.01", 1, true}, 1700000000000),
                {"POST", "/api/v1/orders", "", kPlaceBody});
    expect_call(
        kucoin::spot_place_call({"ETH-USDT", "3000", "1", 1, false}, 1700000000123),
        {"POST", "/api/v1/orders", "",
         R"({"clientOid":"1700000000123","price":"3000","side":"sell","size":"1","symbol":"ETH-USDT",)"
         R"("type":"limit"})"});
    expect_call(kucoin::spot_market_sell_call("BTC-USDT", "0.5", 1700000000000),
                {"POST", "/api/v1/orders", "", kSellBody});
    expect_call(kucoin::spot_cancel_call("5bd6e9286d99522a52e458de"),
                {"DELETE", "/api/v1/orders/5bd6e9286d99522a52e458de", "", ""});
    expect_call(kucoin::spot_open_orders_call(),
                {"GET", "/api/v1/orders", "status=active&tradeType=TRADE", ""});
    // The id becomes a path segment of the DELETE, so one with a slash, which would split into two
    // segments, is refused.
    expect_refusal(kucoin::spot_cancel_call("5bd/6e"), "недопустимое значение: 5bd/6e");
}

TEST(KucoinSpotReplies, IdAndItems) {
    EXPECT_EQ(kucoin::read_spot_place_reply(json_of(R"({"orderId":"5bd6e9286d99522a52e458de"})")),
              "5bd6e9286d99522a52e458de");
    EXPECT_EQ(kucoin::read_spot_place_reply(json_of("null")), std::nullopt);
    // The size left is size minus dealSize: order a gives 0.5 - 0.25 = 0.25. Order c has no
    // dealSize and keeps its full 1, while the market order b is dropped. The 8 passed in
    // reappears in each row.
    expect_rows(kucoin::read_spot_open_orders(
                    json_of(R"({"currentPage":1,"items":[{"id":"a","symbol":"BTC-USDT","side":"buy",)"
                            R"("type":"limit","price":"60000","size":"0.5","dealSize":"0.25"},)"
                            R"({"id":"b","symbol":"BTC-USDT","side":"buy","type":"market","size":"1"},)"
                            R"({"id":"c","symbol":"ETH-USDT","side":"sell","type":"limit","price":"3000",)"
                            R"("size":"1"}]})"),
                    8),
                {new_order_row(8, "a", "BTC-USDT", true, 60000, 0.25),
                 new_order_row(8, "c", "ETH-USDT", false, 3000, 1)});
    // A null items means an empty list, but a bare array or an object under items is an error, so
    // a reply of the wrong shape can't pass for having no open orders.
    expect_rows(kucoin::read_spot_open_orders(json_of(R"({"items":null})"), 8), {});
    expect_list_error(kucoin::read_spot_open_orders(json_of("[]"), 8), "непонятный ответ");
    expect_list_error(kucoin::read_spot_open_orders(json_of(R"({"items":{}})"), 8), "непонятный ответ");
}

class KucoinSpotTest : public SpotArmTest {
  protected:
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::KucoinSpotRest});
    }
};

TEST_F(KucoinSpotTest, OperationsAgainstTheVenue) {
    const SignedCall place{"POST", "/api/v1/orders", "", kPlaceBody};
    // The code in the JSON decides success: the refused row fails on 200004 although HTTP says
    // 200, and its text joins code, message and HTTP status. In the last row 0.3 - 0.1 leaves 0.2.
    const std::vector<SpotRow> rows = {
        {"placed", SpotOp::Place, R"({"code":"200000","data":{"orderId":"5bd6e9286d99522a52e458de"}})", place,
         SpotOutcome::placed_as("5bd6e9286d99522a52e458de")},
        {"refused", SpotOp::Place, R"({"code":"200004","msg":"Balance insufficient!"})", place,
         SpotOutcome::failure("200004: Balance insufficient! (HTTP 200 OK)")},
        {"sell",
         SpotOp::Sell,
         R"({"code":"200000","data":{"orderId":"x"}})",
         {"POST", "/api/v1/orders", "", kSellBody},
         SpotOutcome::done()},
        {"cancel",
         SpotOp::Cancel,
         R"({"code":"200000","data":{"cancelledOrderIds":["5bd6"]}})",
         {"DELETE", "/api/v1/orders/5bd6", "", ""},
         SpotOutcome::done()},
        {"open orders",
         SpotOp::Open,
         R"({"code":"200000","data":{"items":[{"id":"d","symbol":"BTC-USDT","side":"sell","type":"limit",)"
         R"("price":"70000","size":"0.3","dealSize":"0.1"}]}})",
         {"GET", "/api/v1/orders", "status=active&tradeType=TRADE", ""},
         SpotOutcome::listed({new_order_row(kConnection, "d", "BTC-USDT", false, 70000, 0.2)})},
    };
    auto client = client_with(VenueId::KucoinSpot, {"kc-key", "kc-secret", "kc-pass"});
    run_rows(*client, rows, {"BTC-USDT", "65000", "0.01", 1, true}, "5bd6");
    EXPECT_EQ(server_.requests().front().header("KC-API-KEY"), std::optional<std::string>("kc-key"));
}

}  // namespace
}  // namespace dudovevo
