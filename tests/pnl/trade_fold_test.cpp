/*
 * Runs hand-written fills and rows through the closed-trade functions and compares the results
 * with figures worked out beforehand. In the fold test, fills, venue positions and a spot flag go
 * into fold_closed_trades, and expect_trades checks the returned trades in order, newest close
 * first. Rows built by trade() then go through the table's filter and its column comparison, the
 * latter also inside real sorts. Cases share no changing state, so one can be added or moved
 * without touching the others.
 */
#include "pnl/trade_fold.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace dudovevo {
namespace {

// Time comes before fee here, while FillRow takes time before quantity and price, so keep the two
// orders apart when adding cases. Nothing is validated, which lets the cases pass zero or negative
// values.
FillRow buy(double qty, double price, std::int64_t time, double fee = 0.0, std::string symbol = "BTCUSDT") {
    return FillRow{std::move(symbol), time, qty, price, fee, true};
}
FillRow sell(double qty, double price, std::int64_t time, double fee = 0.0, std::string symbol = "BTCUSDT") {
    return FillRow{std::move(symbol), time, qty, price, fee, false};
}

// The fields that tell trips apart, rounded where sums of floats are compared.
struct Expected {
    std::string symbol;
    double qty, entry, exit, percent, net, fee;
    std::uint64_t fills;
    std::int64_t open_ms, close_ms;
    bool is_long;
};

// Order matters: got[i] is compared with want[i]. The size check must come first because it
// returns from this helper on a mismatch and so keeps want[i] in range; the caller's loop still
// goes on to the next case.
void expect_trades(const std::vector<ClosedTrade>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        const ClosedTrade& t = got[i];
        const Expected& e = want[i];
        EXPECT_EQ(t.symbol, e.symbol);
        EXPECT_NEAR(t.qty, e.qty, 1e-9);
        // Volume is the opening side's value, quantity times entry price, so it is derived here
        // and not listed in each case. A long of 2 from 100 to 110 has volume 200, not 220.
        EXPECT_NEAR(t.volume_usd, e.qty * e.entry, 1e-9);
        EXPECT_NEAR(t.entry_price, e.entry, 1e-9);
        EXPECT_NEAR(t.exit_price, e.exit, 1e-9);
        EXPECT_NEAR(t.percent, e.percent, 1e-9);
        EXPECT_NEAR(t.net_pnl, e.net, 1e-9);
        EXPECT_NEAR(t.fee, e.fee, 1e-9);
        EXPECT_EQ(t.fills, e.fills);
        EXPECT_EQ(t.open_ms, e.open_ms);
        EXPECT_EQ(t.close_ms, e.close_ms);
        // The id is the 4 that the fold test passes in; fills carry no connection, so the fold has
        // to stamp it on the trades.
        EXPECT_EQ(t.connection_id, 4U);
        EXPECT_EQ(t.is_long, e.is_long);
    }
}

TEST(FoldClosedTrades, RoundTripsOfTheFills) {
    struct Case {
        const char* name;
        std::vector<FillRow> fills;
        std::map<std::string, double> positions;
        bool spot;
        std::vector<Expected> trades;
    };
    // In the reversal case the sell of 3 carries a fee of 0.3, split by quantity: 0.1 goes to
    // closing the long of 1 and 0.2 to the new short of 2. The long nets 10 - 0.1. The short falls
    // from 110 to 100, so it makes 2 * 10 - 0.2 = 19.8 and 10 / 110 = 100/11 percent. In the
    // older-position case the fills net to -1 while the venue holds 1, so 2 were held beforehand;
    // selling 1, buying 1 and selling 1 never reaches zero, hence no trade.
    const Case cases[] = {
        {"no fills", {}, {}, false, {}},
        {"only an opening", {buy(1, 100, 1)}, {{"BTCUSDT", 1}}, false, {}},
        {"long 100 to 110 with fees",
         {buy(1, 100, 1, 0.1), sell(1, 110, 2, 0.1)},
         {},
         false,
         {{"BTCUSDT", 1, 100, 110, 10, 9.8, 0.2, 2, 1, 2, true}}},
        {"fills collected out of time order are sorted",
         {sell(1, 110, 2, 0.1), buy(1, 100, 1, 0.1)},
         {},
         false,
         {{"BTCUSDT", 1, 100, 110, 10, 9.8, 0.2, 2, 1, 2, true}}},
        {"a sell of 3 against a long of 1 closes it and opens a short of 2",
         {buy(1, 100, 1), sell(3, 110, 2, 0.3), buy(2, 100, 3)},
         {},
         false,
         {{"BTCUSDT", 2, 110, 100, 100.0 / 11.0, 20 - 0.2, 0.2, 2, 2, 3, false},
          {"BTCUSDT", 1, 100, 110, 10, 10 - 0.1, 0.1, 2, 1, 2, true}}},
        {"on spot the reversing sell closes the trip and drops the rest",
         {buy(1, 100, 1), sell(3, 110, 2, 0.3), buy(2, 100, 3)},
         {},
         true,
         {{"BTCUSDT", 1, 100, 110, 10, 10 - 0.1, 0.1, 2, 1, 2, true}}},
        {"a spot sell while flat is ignored",
         {buy(1, 100, 1), sell(1, 110, 2), sell(1, 120, 3), buy(1, 90, 4)},
         {},
         true,
         {{"BTCUSDT", 1, 100, 110, 10, 10, 0, 2, 1, 2, true}}},
        {"the same sell opens a short on futures",
         {buy(1, 100, 1), sell(1, 110, 2), sell(1, 120, 3), buy(1, 90, 4)},
         {},
         false,
         {{"BTCUSDT", 1, 120, 90, 25, 30, 0, 2, 3, 4, false},
          {"BTCUSDT", 1, 100, 110, 10, 10, 0, 2, 1, 2, true}}},
        {"a spot sale of coins held before the fills closes a hidden trip",
         {sell(1, 120, 1), buy(1, 100, 2), sell(1, 110, 3)},
         {},
         true,
         {{"BTCUSDT", 1, 100, 110, 10, 10, 0, 2, 2, 3, true}}},
        {"a residual of 5e-7 is flat",
         {buy(1, 100, 1), sell(0.9999995, 110, 2)},
         {},
         false,
         {{"BTCUSDT", 1, 100, 110, 10, 0.9999995 * 10, 0, 2, 1, 2, true}}},
        {"an older open position hides the first trip",
         {sell(1, 110, 1), buy(1, 100, 2), sell(1, 105, 3)},
         {{"BTCUSDT", 1}},
         false,
         {}},
        {"the venue's position equals the fills' net: the first trip is reported",
         {buy(1, 100, 1), sell(1, 110, 2), buy(2, 90, 3)},
         {{"BTCUSDT", 2}},
         false,
         {{"BTCUSDT", 1, 100, 110, 10, 10, 0, 2, 1, 2, true}}},
        {"zero and negative prices and quantities are ignored",
         {buy(1, 100, 1), buy(0, 100, 2), sell(1, 0, 3), sell(-1, 100, 4), sell(1, 110, 5)},
         {},
         false,
         {{"BTCUSDT", 1, 100, 110, 10, 10, 0, 2, 1, 5, true}}},
        {"a short trip and two symbols, newest close first",
         {sell(2, 50, 1, 0, "ETHUSDT"), buy(1, 100, 2), buy(2, 40, 3, 0, "ETHUSDT"), sell(1, 90, 4)},
         {},
         false,
         {{"BTCUSDT", 1, 100, 90, -10, -10, 0, 2, 2, 4, true},
          {"ETHUSDT", 2, 50, 40, 20, 20, 0, 2, 1, 3, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same fills appear with the spot flag on and off, because spot has no shorts: a sell
        // beyond the held quantity is dropped there and opens a short on futures.
        expect_trades(fold_closed_trades(c.fills, c.positions, c.spot, 4), c.trades);
    }
}

// Sets just the fields that the filter and the symbol, side and time columns read; the rest keep
// their defaults, so two rows from here differ only where the arguments do.
ClosedTrade trade(std::string symbol, std::int64_t close_ms, bool is_long, std::uint32_t connection = 1) {
    ClosedTrade t;
    t.symbol = std::move(symbol);
    t.close_ms = close_ms;
    t.is_long = is_long;
    t.connection_id = connection;
    return t;
}

TEST(TradeMatchesFilter, EachConditionOnItsOwn) {
    // The two rows close at the same moment but differ in symbol case, side and connection. A
    // condition on time must therefore treat both alike, while one on side or connection must
    // split them.
    const ClosedTrade upper = trade("BTCUSDT", 1000, true, 1);
    const ClosedTrade lower = trade("btcusdt", 1000, false, 2);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*set)(TradeFilter&);
        bool upper, lower;
    };
    // The time bounds form a half-open range: with a close at 1000, from 1000 keeps the row and to
    // 1000 drops it. The reset acts like another inclusive lower bound, so 1000 keeps and 1001
    // drops. Side 1 means long and 2 short, and an unknown value such as 3 matches no row instead
    // of being ignored.
    const Case cases[] = {
        {"no filter", [](TradeFilter&) {}, true, true},
        {"connection", [](TradeFilter& f) { f.connection = 2; }, false, true},
        {"closed before the reset", [](TradeFilter& f) { f.reset_ms = 1001; }, false, false},
        {"closed at the reset", [](TradeFilter& f) { f.reset_ms = 1000; }, true, true},
        {"typed btc keeps either case", [](TradeFilter& f) { f.symbol_text = "BTC"; }, true, true},
        {"lower-case text too", [](TradeFilter& f) { f.symbol_text = "usdt"; }, true, true},
        {"another symbol", [](TradeFilter& f) { f.symbol_text = "ETH"; }, false, false},
        {"long only", [](TradeFilter& f) { f.side = 1; }, true, false},
        {"short only", [](TradeFilter& f) { f.side = 2; }, false, true},
        {"no such side", [](TradeFilter& f) { f.side = 3; }, false, false},
        {"from is inclusive", [](TradeFilter& f) { f.from_ms = 1000; }, true, true},
        {"from after", [](TradeFilter& f) { f.from_ms = 1001; }, false, false},
        {"to is exclusive", [](TradeFilter& f) { f.to_ms = 1000; }, false, false},
        {"to after", [](TradeFilter& f) { f.to_ms = 1001; }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh filter per case keeps one case's condition from leaking into the next.
        TradeFilter filter;
        c.set(filter);
        EXPECT_EQ(trade_matches_filter(filter, upper), c.upper);
        EXPECT_EQ(trade_matches_filter(filter, lower), c.lower);
    }
}

TEST(CompareClosedTrades, ColumnsInTotalOrder) {
    // With plain <, NaN is neither less than nor greater than any number, which breaks the strict
    // weak ordering std::stable_sort requires. The cases below therefore pin NaN to the ends by
    // its sign and make it equal to itself.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto with_qty = [](double qty) {
        ClosedTrade t;
        t.qty = qty;
        return t;
    };
    struct Case {
        const char* name;
        ClosedTrade a, b;
        int column;
        bool ascending;
        std::weak_ordering order;
    };
    // Column 1 compares symbols by bytes, so a prefix comes first and 'E' (0x45) precedes 'b'
    // (0x62). Columns 0 and 42 both compare close times. Rows with equal keys are equivalent even
    // if other fields differ: there is no tie-break, which leaves their order to the stable sort.
    const Case cases[] = {
        {"symbol bytes", trade("BTC", 0, true), trade("BTCUSDT", 0, true), 1, true, std::weak_ordering::less},
        {"symbol reversed", trade("BTC", 0, true), trade("BTCUSDT", 0, true), 1, false,
         std::weak_ordering::greater},
        {"upper before lower", trade("ETH", 0, true), trade("btc", 0, true), 1, true,
         std::weak_ordering::less},
        {"short before long", trade("A", 0, false), trade("A", 0, true), 2, true, std::weak_ordering::less},
        {"equal keys", trade("A", 5, true), trade("B", 5, false), 0, false, std::weak_ordering::equivalent},
        {"close time by default", trade("A", 1, true), trade("A", 2, true), 42, true,
         std::weak_ordering::less},
        {"-0 before +0", with_qty(-0.0), with_qty(0.0), 3, true, std::weak_ordering::less},
        {"NaN after every number", with_qty(nan), with_qty(1e300), 3, true, std::weak_ordering::greater},
        {"-NaN before every number", with_qty(-nan), with_qty(-1e300), 3, true, std::weak_ordering::less},
        {"NaN equals itself", with_qty(nan), with_qty(nan), 3, true, std::weak_ordering::equivalent},
        {"numbers", with_qty(-2), with_qty(1), 3, true, std::weak_ordering::less},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compare_closed_trades(c.a, c.b, c.column, c.ascending), c.order);
    }
}

// The first sort gives close times 2, 1, 3 in symbol order; the second must then give 3, 2, 1.
TEST(CompareClosedTrades, StableSortsOfTheTable) {
    std::vector<ClosedTrade> rows = {trade("ETH", 3, true), trade("BTCUSDT", 1, true), trade("BTC", 2, true)};
    std::stable_sort(rows.begin(), rows.end(), [](const ClosedTrade& a, const ClosedTrade& b) {
        return compare_closed_trades(a, b, 1, true) < 0;
    });
    EXPECT_EQ(rows[0].symbol, "BTC");
    EXPECT_EQ(rows[1].symbol, "BTCUSDT");
    EXPECT_EQ(rows[2].symbol, "ETH");
    std::stable_sort(rows.begin(), rows.end(), [](const ClosedTrade& a, const ClosedTrade& b) {
        // Descending order is asked for through the flag, not by negating the result: a negated <
        // would return true for equal rows and stop being a valid comparator.
        return compare_closed_trades(a, b, 0, false) < 0;
    });
    EXPECT_EQ(rows[0].close_ms, 3);
    EXPECT_EQ(rows[2].close_ms, 1);
}

}  // namespace
}  // namespace dudovevo
