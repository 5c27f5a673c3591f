/*
 * Checks how Binance account replies become user messages, order rows and position rows. The
 * element readers take one JSON value plus a number that is passed through into the row, while the
 * reply readers take the whole body and return either a list or an error. The cases centre on
 * fields that are missing or have the wrong JSON type, because the readers treat these
 * differently: an order still gives a row, a position may give none.
 */
#include "venues/binance/account.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "venues/json_of.hpp"

namespace dudovevo {
namespace {

TEST(BinancePositionMode, ReplyBodies) {
    struct Case {
        const char* body;
        const char* text;
    };
    // Only a boolean true reports hedge mode; a missing field or the text "true" counts as
    // one-way. A body that is valid JSON but no object is reported as rejected keys, with the body
    // quoted.
    const Case cases[] = {
        {R"({"dualSidePosition":true})",
         "Binance: включён хедж-режим — переключи на односторонний (настройки фьючерсов → режим позиции), "
         "иначе ордера будут отклонены"},
        {R"({"dualSidePosition":false})", "Binance: ключи приняты, режим позиций односторонний"},
        {R"({})", "Binance: ключи приняты, режим позиций односторонний"},
        {R"({"dualSidePosition":"true"})", "Binance: ключи приняты, режим позиций односторонний"},
        {R"([true])", "Binance: ключи не подошли: ответ не JSON-объект: [true]"},
        {R"("ok")", "Binance: ключи не подошли: ответ не JSON-объект: \"ok\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(binance::position_mode_text("Binance", c.body), c.text);
    }
    // The venue name comes from the caller, so the same text serves AsterDex. Only the start and
    // the position marker are compared, which leaves the JSON parser's own wording free.
    const std::string not_json = binance::position_mode_text("AsterDex", "<html>");
    EXPECT_TRUE(not_json.starts_with("AsterDex: ключи не подошли: ")) << not_json;
    EXPECT_NE(not_json.find(" at line "), std::string::npos) << not_json;
}

TEST(BinanceOpenOrders, EveryElementGivesARow) {
    struct Case {
        const char* element;
        OrderRow row;
    };
    // Size is what remains unfilled: 0.010 - 0.004 gives "0.006", and without executedQty the
    // whole origQty stays. The id 9223372036854775808 is one past the signed 64-bit maximum and
    // reads as empty. Even an element that is no object gives a blank row of size "0".
    const Case cases[] = {
        {R"({"orderId":123,"symbol":"BTCUSDT","side":"BUY","price":"50000.5","origQty":"0.010",
             "executedQty":"0.004","type":"LIMIT"})",
         {"123", "BTCUSDT", "BUY", "0.006", 50000.5, 7}},
        // A text id is no id; the side is taken as the venue sends it.
        {R"({"orderId":"123","symbol":"ETHUSDT","side":"SELL","price":"x","origQty":"2"})",
         {"", "ETHUSDT", "SELL", "2", 0.0, 7}},
        {R"({"orderId":9223372036854775808,"side":5,"type":"STOP_MARKET"})", {"", "", "", "0", 0.0, 7}},
        {"[1]", {"", "", "", "0", 0.0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(binance::read_binance_futures_open_order(json_of(c.element), 7), c.row);
    }
}

TEST(BinancePositions, AmountGivesSideAndSize) {
    struct Case {
        const char* element;
        std::optional<PositionRow> row;
    };
    // The sign of positionAmt sets the last flag and is dropped from the sizes: "-0.500" gives 0.5
    // and false, "1.25" gives 1.25 and true. The amount must be text, so the number 0.5 gives no
    // row, just like zero or "abc". A numeric leverage only leaves that field empty.
    const Case cases[] = {
        {R"({"symbol":"BTCUSDT","positionAmt":"-0.500","entryPrice":"60000.1","liquidationPrice":"71000",
             "leverage":"20"})",
         PositionRow{"BTCUSDT", "20", 0.5, 0.5, 60000.1, 71000.0, 7, false}},
        {R"({"symbol":"ETHUSDT","positionAmt":"1.25","leverage":10})",
         PositionRow{"ETHUSDT", "", 1.25, 1.25, 0.0, 0.0, 7, true}},
        {R"({"symbol":"BTCUSDT","positionAmt":"0.000"})", std::nullopt},
        {R"({"symbol":"BTCUSDT","positionAmt":0.5})", std::nullopt},
        {R"({"symbol":"BTCUSDT","positionAmt":"abc"})", std::nullopt},
        {R"({"symbol":"BTCUSDT"})", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(binance::read_binance_position(json_of(c.element), 7), c.row);
    }
}

TEST(BinanceAccountReplies, OnlyAnArrayIsAnAnswer) {
    const auto orders = binance::read_open_orders_reply(R"([{"orderId":1},{"orderId":2}])", 3);
    ASSERT_TRUE(orders);
    ASSERT_EQ(orders->size(), 2u);
    EXPECT_EQ((*orders)[1].order_id, "2");
    // An empty array is a success with no rows, which keeps "no positions" apart from a failed
    // read.
    const auto empty = binance::read_positions_reply("[]", 3);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // Text that is no JSON, an error object and an empty body all end in the same error text.
    for (const char* body : {"<html>busy</html>", R"({"code":-1021})", ""}) {
        SCOPED_TRACE(body);
        const auto o = binance::read_open_orders_reply(body, 3);
        ASSERT_FALSE(o);
        EXPECT_EQ(o.error().text, "unexpected reply");
        const auto p = binance::read_positions_reply(body, 3);
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error().text, "unexpected reply");
    }
}

}  // namespace
}  // namespace dudovevo
