/*
 * Checks the Bybit spot side: the requests for placing, selling at market, cancelling and listing,
 * then the readers of the place and list replies. The readers here take JSON already parsed,
 * starting at the object that holds orderId or list, not the full reply with its retCode. The page
 * size asked for in the list request reappears in the reader, which uses it to tell whether a page
 * may be incomplete.
 */
#include "venues/bybit/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "venues/json_of.hpp"
#include "venues/order_arm_fixture.hpp"
#include "venues/spot_rows_expect.hpp"

namespace dudovevo {
namespace {

TEST(BybitSpotCalls, SortedBodiesAndTheListQuery) {
    // The fourth field, 1 in both place calls, reaches neither body; the last one picks Buy or
    // Sell.
    expect_call(bybit::spot_place_call({"BTCUSDT", "65000.5", "0.002", 1, true}),
                {"POST", "/v5/order/create", "",
                 R"({"category":"spot","orderType":"Limit","price":"65000.5","qty":"0.002","side":"Buy",)"
                 R"("symbol":"BTCUSDT","timeInForce":"GTC"})"});
    expect_call(bybit::spot_place_call({"ETHUSDT", "3000", "1", 1, false}),
                {"POST", "/v5/order/create", "",
                 R"({"category":"spot","orderType":"Limit","price":"3000","qty":"1","side":"Sell",)"
                 R"("symbol":"ETHUSDT","timeInForce":"GTC"})"});
    // The quantity is counted in the coin being sold: marketUnit baseCoin makes 0.0031 mean BTC,
    // not USDT.
    expect_call(bybit::spot_market_sell_call("BTCUSDT", "0.0031"),
                {"POST", "/v5/order/create", "",
                 R"({"category":"spot","marketUnit":"baseCoin","orderType":"Market","qty":"0.0031",)"
                 R"("side":"Sell","symbol":"BTCUSDT"})"});
    expect_call(
        bybit::spot_cancel_call("BTCUSDT", "1a2b"),
        {"POST", "/v5/order/cancel", "", R"({"category":"spot","orderId":"1a2b","symbol":"BTCUSDT"})"});
    // The limit of 50 has to agree with the row count at which the reader marks a page as cut.
    expect_call(bybit::spot_open_orders_call(), {"GET", "/v5/order/realtime", "category=spot&limit=50", ""});
}

TEST(BybitSpotPlaceReply, TakesATextIdOnly) {
    // A number, an empty text and a missing id all give nullopt, yet the order still counts as
    // placed with status NEW.
    EXPECT_EQ(bybit::read_spot_place_reply(json_of(R"({"orderId":"1a2b"})")), (SpotPlaced{"1a2b", "NEW"}));
    EXPECT_EQ(bybit::read_spot_place_reply(json_of(R"({"orderId":12})")), (SpotPlaced{std::nullopt, "NEW"}));
    EXPECT_EQ(bybit::read_spot_place_reply(json_of(R"({"orderId":""})")), (SpotPlaced{std::nullopt, "NEW"}));
    EXPECT_EQ(bybit::read_spot_place_reply(json_of(R"({})")), (SpotPlaced{std::nullopt, "NEW"}));
}

TEST(BybitSpotOpenOrders, ReadsLimitRows) {
    const auto result = json_of(
        R"({"list":[{"orderId":"a","symbol":"BTCUSDT","side":"Buy","orderType":"Limit","price":"65000",)"
        R"("qty":"0.5","cumExecQty":"0.2"},)"
        R"({"orderId":"b","symbol":"BTCUSDT","side":"Buy","orderType":"limit","price":"1","qty":"1"},)"
        R"({"orderId":"c","symbol":"BTCUSDT","side":"Sell","orderType":"Market","price":"1","qty":"1"},)"
        R"({"orderId":"d","symbol":"ETHUSDT","side":"buy","orderType":"Limit","price":3000,"qty":"0.5"},)"
        R"({"orderId":"e","symbol":"ETHUSDT","side":null,"orderType":"Limit","price":"2","qty":"1",)"
        R"("cumExecQty":"1.5"}]})");
    // Row a has 0.5 less 0.2 filled, so 0.3 remains; d has no cumExecQty and keeps its full 0.5; e
    // gives 1 - 1.5 = -0.5, passed on without clamping. Rows b and c are dropped, as the type must
    // be exactly "Limit". Only the exact "Buy" makes a buy, so "buy" and null both read as false.
    // The price may be text or a number, and the 3 passed in is put on every row.
    expect_rows(bybit::read_spot_open_orders(result, 3), {new_order_row(3, "a", "BTCUSDT", true, 65000, 0.3),
                                                          new_order_row(3, "d", "ETHUSDT", false, 3000, 0.5),
                                                          new_order_row(3, "e", "ETHUSDT", false, 2, -0.5)});
}

TEST(BybitSpotOpenOrders, AFullPageIsMarkedCut) {
    std::string list;
    for (int i = 0; i < 50; ++i) {
        // The comma goes before each element but the first, since JSON allows none at the end.
        list += (i ? "," : "") + std::string(R"({"orderId":")") + std::to_string(i) +
                R"(","symbol":"BTCUSDT","side":"Buy","orderType":"Limit","price":"1","qty":"1"})";
    }
    const auto full = bybit::read_spot_open_orders(json_of(("{\"list\":[" + list + "]}").c_str()), 1);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->rows.size(), 50u);
    // Exactly 50 rows fill the page, so more orders may exist beyond it; the reader reports that
    // instead of passing the list off as whole.
    EXPECT_TRUE(full->cut);
    const auto short_page =
        bybit::read_spot_open_orders(json_of(R"({"list":[{"orderId":"1","orderType":"Market"}]})"), 1);
    ASSERT_TRUE(short_page);
    EXPECT_FALSE(short_page->cut);
}

TEST(BybitSpotOpenOrders, AShapeItCannotReadIsAnError) {
    // A null list means no orders, but a missing list, an object in its place or a bare array is
    // an error, so an unreadable reply can't pass for an empty account.
    expect_rows(bybit::read_spot_open_orders(json_of(R"({"list":null})"), 1), {});
    expect_list_error(bybit::read_spot_open_orders(json_of(R"({})"), 1), "непонятный ответ");
    expect_list_error(bybit::read_spot_open_orders(json_of(R"({"list":{}})"), 1), "непонятный ответ");
    expect_list_error(bybit::read_spot_open_orders(json_of("[]"), 1), "непонятный ответ");
}

}  // namespace
}  // namespace dudovevo
