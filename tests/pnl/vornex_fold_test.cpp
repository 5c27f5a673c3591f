/*
 * Checks how Vornex fills become closed trades and how the fills are read from JSON. Here a fill's
 * side says whether it opens or closes a long or a short, so fold_vornex_fills can follow both
 * directions of a symbol separately and has no need of the venue's position. The fold tests build
 * fills with fill() and contract sizes with instrument(); the reader test feeds raw text to
 * parse_vornex_fills and looks at the fields that come out.
 */
#include "pnl/vornex_fold.hpp"

#include <gtest/gtest.h>

#include "venues/vornex/account.hpp"

namespace dudovevo {
namespace {

// Profit and fee default to zero, so cases about prices and quantities can leave them out. Profit
// comes before fee in the argument list.
VornexFill fill(std::string side, std::int64_t time, double qty, double price, double pnl = 0.0,
                double fee = 0.0, std::string symbol = "BTC_USDT") {
    return VornexFill{std::move(symbol), std::move(side), time, qty, price, pnl, fee};
}

InstrumentInfo instrument(std::string symbol, double contract_size) {
    InstrumentInfo row;
    row.symbol = std::move(symbol);
    row.contract_size = contract_size;
    return row;
}

TEST(VornexFold, WorkedExampleGivesOneLongRow) {
    // Entry is the weighted mean (2 * 100 + 1 * 103) / 3 = 101, and the volume is the 303 paid.
    // Percent is 9 / 101. Net is the reported profit of 27 less all three fees, 0.1 + 0.05 + 0.15,
    // giving 26.7.
    const std::vector<VornexFill> fills{fill("BUY_OPEN", 1000, 2, 100, 0, 0.1),
                                        fill("BUY_OPEN", 2000, 1, 103, 0, 0.05),
                                        fill("SELL_CLOSE", 5000, 3, 110, 27, 0.15)};
    const auto rows = fold_vornex_fills(fills, {instrument("BTC_USDT", 1.0)});
    ASSERT_EQ(rows.size(), 1U);
    const auto& row = rows[0];
    EXPECT_EQ(row.symbol, "BTC_USDT");
    EXPECT_DOUBLE_EQ(row.qty, 3);
    EXPECT_DOUBLE_EQ(row.volume_usd, 303);
    EXPECT_DOUBLE_EQ(row.entry_price, 101);
    EXPECT_DOUBLE_EQ(row.exit_price, 110);
    EXPECT_NEAR(row.percent, 8.910891089, 1e-8);
    EXPECT_NEAR(row.net_pnl, 26.7, 1e-12);
    EXPECT_NEAR(row.fee, 0.3, 1e-12);
    EXPECT_EQ(row.fills, 3U);
    EXPECT_EQ(row.open_ms, 1000);
    EXPECT_EQ(row.close_ms, 5000);
    // The fold is given no connection, so the id stays zero.
    EXPECT_EQ(row.connection_id, 0U);
    EXPECT_TRUE(row.is_long);
}

TEST(VornexFold, InputOrderDoesNotMatterOnlyTime) {
    // The close is listed first; folded in that order it would find nothing open and be ignored,
    // leaving no row.
    const std::vector<VornexFill> fills{fill("SELL_CLOSE", 5000, 3, 110, 27, 0.15),
                                        fill("BUY_OPEN", 2000, 1, 103), fill("BUY_OPEN", 1000, 2, 100)};
    const auto rows = fold_vornex_fills(fills, {});
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_DOUBLE_EQ(rows[0].entry_price, 101);
    EXPECT_EQ(rows[0].open_ms, 1000);
}

struct ExpectedRow {
    bool is_long;
    std::int64_t open_ms;
    std::int64_t close_ms;
    std::uint64_t fills;
    double qty;
    double exit_qty_price;  // exit price
    double percent;
};

struct FoldCase {
    const char* name;
    std::vector<VornexFill> fills;
    std::vector<ExpectedRow> rows;
};

TEST(VornexFold, EdgeCases) {
    // Closing 3 against an open 1 ends the trip with quantity 1 and opens no short, since a
    // closing side cannot open. A remainder of 1e-10 counts as closed, and the row still shows the
    // full opened quantity of 1. After an opening fill of 0 at time 1, the trip begins with the
    // fill at time 7 and counts two fills, not three.
    const FoldCase cases[] = {
        {"close with nothing open is ignored, as is a close after the trip ended",
         {fill("SELL_CLOSE", 1, 1, 90), fill("BUY_OPEN", 2, 1, 100), fill("SELL_CLOSE", 3, 1, 110),
          fill("SELL_CLOSE", 4, 1, 120)},
         {{true, 2, 3, 2, 1, 110, 10}}},
        {"partial close gives no row", {fill("BUY_OPEN", 1, 2, 100), fill("SELL_CLOSE", 2, 1, 110)}, {}},
        {"remainder at or below 1e-9 ends the trip",
         {fill("BUY_OPEN", 1, 1, 100), fill("SELL_CLOSE", 2, 1 - 1e-10, 110)},
         {{true, 1, 2, 2, 1, 110, 10}}},
        {"closing more than open ends the trip",
         {fill("BUY_OPEN", 1, 1, 100), fill("SELL_CLOSE", 2, 3, 90)},
         {{true, 1, 2, 2, 1, 90, -10}}},
        {"a new trip after the end starts afresh",
         {fill("BUY_OPEN", 1, 1, 100), fill("SELL_CLOSE", 2, 1, 100), fill("BUY_OPEN", 5, 2, 100),
          fill("SELL_CLOSE", 6, 2, 100)},
         {{true, 5, 6, 2, 2, 100, 0}, {true, 1, 2, 2, 1, 100, 0}}},
        {"long and short are independent",
         {fill("BUY_OPEN", 1, 1, 100), fill("SELL_OPEN", 2, 1, 100), fill("SELL_CLOSE", 3, 1, 105)},
         {{true, 1, 3, 2, 1, 105, 5}}},
        {"lower-case and unknown sides are ignored",
         {fill("buy_open", 1, 1, 100), fill("BUY", 2, 1, 100), fill("sell_close", 3, 1, 100)},
         {}},
        {"short opened at 100 closed at 90 is +10",
         {fill("SELL_OPEN", 1, 1, 100), fill("BUY_CLOSE", 2, 1, 90)},
         {{false, 1, 2, 2, 1, 90, 10}}},
        {"opening fill of 0 leaves the state empty, the next one moves open_ms",
         {fill("BUY_OPEN", 1, 0, 100), fill("BUY_OPEN", 7, 1, 100), fill("SELL_CLOSE", 9, 1, 100)},
         {{true, 7, 9, 2, 1, 100, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No instruments are passed, and the expected quantities equal those of the fills, so an
        // unknown symbol gets a contract size of 1.
        const auto rows = fold_vornex_fills(c.fills, {});
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].is_long, c.rows[i].is_long);
            EXPECT_EQ(rows[i].open_ms, c.rows[i].open_ms);
            EXPECT_EQ(rows[i].close_ms, c.rows[i].close_ms);
            EXPECT_EQ(rows[i].fills, c.rows[i].fills);
            EXPECT_DOUBLE_EQ(rows[i].qty, c.rows[i].qty);
            EXPECT_NEAR(rows[i].exit_price, c.rows[i].exit_qty_price, 1e-9);
            // These fills report zero profit yet the expected percent is not zero: it comes from
            // the prices. For the short, (100 - 90) / 100 gives +10.
            EXPECT_NEAR(rows[i].percent, c.rows[i].percent, 1e-9);
        }
    }
}

TEST(VornexFold, EqualCloseTimesKeepTheSymbolOrderOfEmission) {
    // B closes before A at the same time, so B must come first although A is first by name and by
    // opening. This holds only if ordering by time keeps equal elements in place.
    const std::vector<VornexFill> fills{
        fill("BUY_OPEN", 1, 1, 100, 0, 0, "A"), fill("BUY_OPEN", 1, 1, 100, 0, 0, "B"),
        fill("SELL_CLOSE", 5, 1, 100, 0, 0, "B"), fill("SELL_CLOSE", 5, 1, 100, 0, 0, "A")};
    const auto rows = fold_vornex_fills(fills, {});
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].symbol, "B");
    EXPECT_EQ(rows[1].symbol, "A");
}

TEST(VornexFold, ContractSizeOfTheSymbolScalesQuantityAndVolumeNotPrices) {
    const std::vector<VornexFill> fills{fill("BUY_OPEN", 1, 2, 100), fill("SELL_CLOSE", 2, 2, 110)};
    // The matching instrument stands second, so the size has to be found by symbol and not by
    // position. Two contracts of 0.01 make 0.02, and 0.02 * 100 gives a volume of 2.
    const auto rows = fold_vornex_fills(fills, {instrument("ETH_USDT", 5.0), instrument("BTC_USDT", 0.01)});
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_DOUBLE_EQ(rows[0].qty, 0.02);
    EXPECT_DOUBLE_EQ(rows[0].volume_usd, 2.0);
    EXPECT_DOUBLE_EQ(rows[0].entry_price, 100);
    EXPECT_DOUBLE_EQ(rows[0].exit_price, 110);
}

TEST(VornexFillsReader, EdgeCases) {
    // An empty array is a valid answer with no fills, while broken text or a single object in
    // place of an array is an error; callers can tell the two apart.
    EXPECT_EQ(vornex::parse_vornex_fills("[]"), std::vector<VornexFill>{});
    EXPECT_FALSE(vornex::parse_vornex_fills("not json").has_value());
    EXPECT_FALSE(vornex::parse_vornex_fills(R"({"time":1,"symbolId":"A","side":"BUY_OPEN","quantity":"1",)"
                                            R"("price":"1","pnl":"0","fee":"0"})")
                     .has_value());

    // Amounts are accepted as strings and time as a JSON number. Here quantity, price, pnl and fee
    // are bare numbers, so they read as 0, but the fill is kept.
    const auto numbers = vornex::parse_vornex_fills(
        R"([{"symbolId":"A","side":"BUY_OPEN","time":1700000000000,"quantity":2,"price":3,"pnl":4,"fee":5}])");
    ASSERT_TRUE(numbers.has_value());
    ASSERT_EQ(numbers->size(), 1U);
    EXPECT_EQ((*numbers)[0], (VornexFill{"A", "BUY_OPEN", 1700000000000, 0, 0, 0, 0}));

    struct TimeCase {
        const char* json;
        std::int64_t time;
    };
    // Time must be a JSON integer that fits in 64 signed bits. The largest such value passes, and
    // one more reads as 0 instead of wrapping to a negative time; fractions and exponent forms
    // also give 0, even 1e3, which is a whole number.
    const TimeCase times[] = {
        {R"([{"time":"1000"}])", 0},
        {R"([{"time":1000.5}])", 0},
        {R"([{"time":1e3}])", 0},
        {R"([{"time":-5}])", -5},
        {R"([{"time":9223372036854775807}])", 9223372036854775807},
        {R"([{"time":9223372036854775808}])", 0},
        {R"([{}])", 0},
    };
    for (const auto& c : times) {
        SCOPED_TRACE(c.json);
        const auto fills = vornex::parse_vornex_fills(c.json);
        ASSERT_TRUE(fills.has_value());
        ASSERT_EQ(fills->size(), 1U);
        EXPECT_EQ((*fills)[0].time, c.time);
    }

    // The whole string must be a number: the leading space turns " 5" into 0, while "1.5" in the
    // same fill is still read.
    const auto spaced = vornex::parse_vornex_fills(R"([{"price":" 5","quantity":"1.5"}])");
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ((*spaced)[0].price, 0.0);
    EXPECT_EQ((*spaced)[0].quantity, 1.5);

    // A bad element does not fail the list or shift its neighbours. The null becomes a default
    // fill in its place, and the numeric side becomes an empty string while that fill's symbol is
    // kept.
    const auto with_null =
        vornex::parse_vornex_fills(R"([{"symbolId":"A","side":"BUY_OPEN"},null,{"symbolId":"B","side":7}])");
    ASSERT_TRUE(with_null.has_value());
    ASSERT_EQ(with_null->size(), 3U);
    EXPECT_EQ((*with_null)[1], VornexFill{});
    EXPECT_EQ((*with_null)[2].symbol_id, "B");
    EXPECT_EQ((*with_null)[2].side, "");
}

}  // namespace
}  // namespace dudovevo
