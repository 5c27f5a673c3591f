/*
 * Checks which Bybit position elements become rows and how incomplete or oddly typed members are
 * read; the 7 passed in is the connection id expected back in each row.
 */
#include "venues/bybit/answers.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace dudovevo {
namespace {

TEST(ReadBybitPosition, RowsOfOpenPositions) {
    struct Case {
        const char* item;
        std::optional<PositionRow> expected;
    };
    // An entryPrice of 100 is ignored beside an empty avgPrice, giving 0, but a numeric avgPrice
    // of 5 gives way to the entryPrice of 9. Only the exact "Buy" sets the last flag. The size
    // decides alone whether a row exists: it must be a text that reads as other than zero, so
    // {"size":"1"} is enough.
    const Case cases[] = {
        {R"({"symbol":"BTCUSDT","side":"Buy","size":"0.5","avgPrice":"60000","leverage":"10","liqPrice":"50000"})",
         PositionRow{"BTCUSDT", "10", 0.5, 0.5, 60000, 50000, 7, true}},
        {R"({"symbol":"ETHUSDT","side":"Sell","size":"0.5","entryPrice":"100"})",
         PositionRow{"ETHUSDT", "", 0.5, 0.5, 100, 0, 7, false}},
        // A string avgPrice wins even when it does not read.
        {R"({"symbol":"X","side":"Buy","size":"2","avgPrice":"","entryPrice":"100","liqPrice":""})",
         PositionRow{"X", "", 2, 2, 0, 0, 7, true}},
        {R"({"symbol":"X","side":"buy","size":"2","avgPrice":5,"entryPrice":"9","leverage":3})",
         PositionRow{"X", "", 2, 2, 9, 0, 7, false}},
        {R"({"size":"1"})", PositionRow{"", "", 1, 1, 0, 0, 7, false}},
        {R"({"symbol":"BTCUSDT","side":"Buy","size":"0"})", std::nullopt},
        {R"({"symbol":"BTCUSDT","side":"Buy","size":"0.000"})", std::nullopt},
        {R"({"symbol":"BTCUSDT","side":"Buy","size":0.5})", std::nullopt},
        {R"({"symbol":"BTCUSDT","side":"Buy","size":"abc"})", std::nullopt},
        {R"({"symbol":"BTCUSDT","side":"Buy"})", std::nullopt},
        {R"([])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(bybit::read_bybit_position(boost::json::parse(c.item), 7), c.expected);
    }
}

}  // namespace
}  // namespace dudovevo
