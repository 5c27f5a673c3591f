/*
 * Checks how Bybit account replies are read: the text shown after a key check, single open orders
 * and positions, and whole pages of them. Element readers return a row or nothing, and the page
 * readers collect the rows together with the cursor for the next request. page_query then puts
 * that cursor into the query. The connection id is handed in by the caller and copied into the
 * rows.
 */
#include "venues/bybit/account.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "venues/json_of.hpp"

namespace dudovevo {
namespace {

TEST(BybitPositionList, AnOpenPositionShowsTheMode) {
    const std::string hedge =
        "Bybit: включён хедж-режим — переключи на односторонний (Деривативы → Настройки → Режим позиции), "
        "иначе "
        "ордера будут отклонены";
    struct Case {
        const char* result;
        std::string text;
    };
    // An integer positionIdx of 1 or 2 marks hedge mode, and one such element is enough even
    // behind a 0. A fraction, a text, a missing member or an element that is no object does not
    // count, so the keys are reported as accepted.
    const Case cases[] = {
        {R"({"list":[]})", "Bybit: ключи приняты"},
        {R"({})", "Bybit: ключи приняты"},
        {R"({"list":[{"positionIdx":0}]})", "Bybit: ключи приняты"},
        {R"({"list":[{"positionIdx":1}]})", hedge},
        {R"({"list":[{"positionIdx":0},{"positionIdx":2}]})", hedge},
        {R"({"list":[{"positionIdx":1.5}]})", "Bybit: ключи приняты"},
        {R"({"list":[{"positionIdx":"1"}]})", "Bybit: ключи приняты"},
        {R"({"list":[{"symbol":"BTCUSDT"}]})", "Bybit: ключи приняты"},
        {R"({"list":[[1]]})", "Bybit: ключи приняты"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(bybit::position_list_text(json_of(c.result)), c.text);
    }
}

TEST(BybitOpenOrders, LimitOrdersOnly) {
    struct Case {
        const char* element;
        std::optional<OrderRow> row;
    };
    // The row shows what is still open: 0.010 less the executed 0.004 gives "0.006", and without
    // cumExecQty the full quantity stays. The type must be exactly "Limit". Missing members do not
    // drop a limit order; they become empty text or zero.
    const Case cases[] = {
        {R"({"orderId":"a1","symbol":"BTCUSDT","side":"Buy","orderType":"Limit","price":"50000","qty":"0.010",
             "cumExecQty":"0.004"})",
         OrderRow{"a1", "BTCUSDT", "BUY", "0.006", 50000.0, 7}},
        {R"({"orderId":"a2","symbol":"BTCUSDT","side":"Sell","orderType":"Limit","price":"1","qty":"2"})",
         OrderRow{"a2", "BTCUSDT", "SELL", "2", 1.0, 7}},
        // Anything but "Buy" sells.
        {R"({"orderId":7,"side":"buy","orderType":"Limit"})", OrderRow{"", "", "SELL", "0", 0.0, 7}},
        {R"({"orderId":"a3","side":"Buy","orderType":"Market","qty":"1"})", std::nullopt},
        {R"({"orderId":"a4","side":"Buy","orderType":"limit"})", std::nullopt},
        {"5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(bybit::read_bybit_linear_open_order(json_of(c.element), 7), c.row);
    }
}

TEST(BybitPositions, SizeSideAndPrices) {
    struct Case {
        const char* element;
        std::optional<PositionRow> row;
    };
    // avgPrice goes before entryPrice, which is used when avgPrice is absent. Size stays positive
    // for a short, and only the last flag tells the side. A leverage given as a number reads as
    // empty text, and a size given as a number yields no row.
    const Case cases[] = {
        {R"({"symbol":"BTCUSDT","side":"Sell","size":"0.5","avgPrice":"60000.5","entryPrice":"1",
             "liqPrice":"70000","leverage":"10"})",
         PositionRow{"BTCUSDT", "10", 0.5, 0.5, 60000.5, 70000.0, 7, false}},
        {R"({"symbol":"ETHUSDT","side":"Buy","size":"2","entryPrice":"3000","liqPrice":"","leverage":5})",
         PositionRow{"ETHUSDT", "", 2.0, 2.0, 3000.0, 0.0, 7, true}},
        {R"({"symbol":"BTCUSDT","side":"Buy","size":"0"})", std::nullopt},
        {R"({"symbol":"BTCUSDT","side":"Buy","size":1})", std::nullopt},
        {R"({"symbol":"BTCUSDT","side":"Buy"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        EXPECT_EQ(bybit::read_bybit_position(json_of(c.element), 7), c.row);
    }
}

TEST(BybitAccountPages, RowsAndTheNextCursor) {
    const auto page = bybit::read_open_order_page(
        json_of(R"({"list":[{"orderId":"1","orderType":"Limit"},{"orderId":"2","orderType":"Market"}],
                    "nextPageCursor":"p%3D2"})"),
        4);
    ASSERT_TRUE(page);
    // The market order is dropped, so a page may hold fewer rows than its list.
    ASSERT_EQ(page->rows.size(), 1u);
    EXPECT_EQ(page->rows[0].connection_id, 4u);
    EXPECT_EQ(page->next_cursor, "p%3D2");
    // An empty list with an empty cursor is a valid last page, not an error.
    const auto last = bybit::read_position_page(json_of(R"({"list":[],"nextPageCursor":""})"), 4);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->rows.empty());
    EXPECT_TRUE(last->next_cursor.empty());
    // Without a list array the page is an error, so a malformed reply is not mistaken for an
    // account with nothing open.
    for (const char* result : {"{}", R"({"list":{}})", "[]", "null"}) {
        SCOPED_TRACE(result);
        const auto o = bybit::read_open_order_page(json_of(result), 4);
        ASSERT_FALSE(o);
        EXPECT_EQ(o.error().text, "unexpected reply");
        EXPECT_FALSE(bybit::read_position_page(json_of(result), 4));
    }
    // An empty cursor adds no parameter. A given one is appended as received: "p%3D2" is already
    // percent-encoded, and encoding it again would give "p%253D2".
    EXPECT_EQ(bybit::page_query(bybit::kOpenOrdersQuery, ""), "category=linear&settleCoin=USDT&limit=50");
    EXPECT_EQ(bybit::page_query(bybit::kPositionListQuery, "p%3D2"),
              "category=linear&settleCoin=USDT&limit=200&cursor=p%3D2");
}

}  // namespace
}  // namespace dudovevo
