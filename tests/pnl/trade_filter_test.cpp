/*
 * Checks which closed trades a filter lets through and how two trades compare under a chosen
 * column. The filter's bounds are tested one at a time against a trade closing at 5. The
 * comparison gives a weak ordering that holds for signed zeros and NaN too, so it can be handed to
 * a standard sort, as the last test does with a stable one.
 */
#include "pnl/trade_filter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dudovevo {
namespace {

// Sets the fields the filter looks at and leaves the amounts at their defaults, so tests that
// compare amounts fill those in themselves.
ClosedTrade trade(std::string symbol, std::int64_t close_ms, bool is_long = true,
                  std::uint32_t connection = 1) {
    ClosedTrade t;
    t.symbol = std::move(symbol);
    t.close_ms = close_ms;
    t.is_long = is_long;
    t.connection_id = connection;
    return t;
}

TEST(TradeFilterMatch, EachBound) {
    struct Case {
        const char* name;
        TradeFilter filter;
        ClosedTrade trade;
        bool passes;
    };
    // The filter's values are connection, reset moment, symbol part, side, from and to, where
    // empty braces mean no bound. Side 0 keeps both directions, 1 long and 2 short. The range
    // includes from and excludes to, so a trade closing at 5 passes from 5 but fails to 5, and two
    // adjoining ranges never both hold it. Symbols match on a part of the stored text, regardless
    // of its case.
    const Case cases[] = {
        {"empty filter", {}, trade("BTCUSDT", 5), true},
        {"other connection", {2, 0, "", 0, {}, {}}, trade("BTCUSDT", 5), false},
        {"same connection", {1, 0, "", 0, {}, {}}, trade("BTCUSDT", 5), true},
        {"closed before reset", {{}, 6, "", 0, {}, {}}, trade("BTCUSDT", 5), false},
        {"closed at reset", {{}, 5, "", 0, {}, {}}, trade("BTCUSDT", 5), true},
        {"part of a stored dashed symbol", {{}, 0, "BTC-SWAP", 0, {}, {}}, trade("BTC-SWAP-USDT", 5), true},
        {"shown form is not the stored one", {{}, 0, "BTCUSDT", 0, {}, {}}, trade("BTC-SWAP-USDT", 5), false},
        {"stored lower case", {{}, 0, "ETH", 0, {}, {}}, trade("ethusdt", 5), true},
        {"long only keeps long", {{}, 0, "", 1, {}, {}}, trade("A", 5, true), true},
        {"long only drops short", {{}, 0, "", 1, {}, {}}, trade("A", 5, false), false},
        {"short only drops long", {{}, 0, "", 2, {}, {}}, trade("A", 5, true), false},
        {"unknown side drops all", {{}, 0, "", 3, {}, {}}, trade("A", 5, true), false},
        {"from is inclusive", {{}, 0, "", 0, 5, {}}, trade("A", 5), true},
        {"before from", {{}, 0, "", 0, 6, {}}, trade("A", 5), false},
        {"to is exclusive", {{}, 0, "", 0, {}, 5}, trade("A", 5), false},
        {"before to", {{}, 0, "", 0, {}, 6}, trade("A", 5), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trade_matches_filter(c.filter, c.trade), c.passes);
    }
}

TEST(TradeFilterOrder, ColumnsAndDirection) {
    ClosedTrade a = trade("BTC", 1, false);
    ClosedTrade b = trade("BTCUSDT", 2, true);
    // The larger quantity goes to the trade with the smaller symbol and the earlier close, so
    // column 3 gives a result that neither of those could.
    a.qty = 5;
    b.qty = 3;
    a.net_pnl = -0.0;
    b.net_pnl = 0.0;
    EXPECT_EQ(compare_closed_trades(a, b, 1, true), std::weak_ordering::less);  // prefix first
    EXPECT_EQ(compare_closed_trades(a, b, 1, false), std::weak_ordering::greater);
    EXPECT_EQ(compare_closed_trades(a, b, 2, true), std::weak_ordering::less);  // short before long
    EXPECT_EQ(compare_closed_trades(a, b, 3, true), std::weak_ordering::greater);
    EXPECT_EQ(compare_closed_trades(a, b, 8, true), std::weak_ordering::less);  // -0 before +0
    EXPECT_EQ(compare_closed_trades(a, b, 0, true), std::weak_ordering::less);  // close time
    EXPECT_EQ(compare_closed_trades(a, b, 12, false), std::weak_ordering::greater);
    EXPECT_EQ(compare_closed_trades(a, a, 4, true), std::weak_ordering::equivalent);

    // The copies differ from a in the fee alone. A NaN with the sign bit set sorts below minus
    // infinity, and one without it above plus infinity. With a plain less-than, NaN would seem
    // equal to every number, which breaks the strict weak ordering that sorting requires.
    ClosedTrade nan_low = a;
    ClosedTrade nan_high = a;
    nan_low.fee = -std::numeric_limits<double>::quiet_NaN();
    nan_high.fee = std::numeric_limits<double>::quiet_NaN();
    ClosedTrade big = a;
    big.fee = std::numeric_limits<double>::infinity();
    ClosedTrade small = a;
    small.fee = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(compare_closed_trades(nan_low, small, 9, true), std::weak_ordering::less);
    EXPECT_EQ(compare_closed_trades(nan_high, big, 9, true), std::weak_ordering::greater);
}

// Close times serve as row labels here. Sorting by symbol must give 1, 4, 3, 2: the B rows stay as
// 3 then 2, which shows that equal symbols compare as equivalent and that close time is not used
// to break the tie.
TEST(TradeFilterOrder, StableSortKeepsEqualKeysInPlace) {
    std::vector<ClosedTrade> rows{trade("B", 3), trade("A", 1), trade("B", 2), trade("A", 4)};
    std::stable_sort(rows.begin(), rows.end(), [](const ClosedTrade& x, const ClosedTrade& y) {
        return compare_closed_trades(x, y, 1, true) < 0;
    });
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].close_ms, 1);
    EXPECT_EQ(rows[1].close_ms, 4);
    EXPECT_EQ(rows[2].close_ms, 3);
    EXPECT_EQ(rows[3].close_ms, 2);
}

}  // namespace
}  // namespace dudovevo
