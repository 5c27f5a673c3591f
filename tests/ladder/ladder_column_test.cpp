/*
 * Follows a ladder column from opening through changes of symbol, price step and compression to
 * pricing an action from the best bid and ask. A column shares its book with a feed task running
 * on a Runtime, so the tests lock the book's mutex whenever they touch its levels. Feeds connect
 * to a fake WebSocket server through an endpoint override. Many cases open the column without a
 * symbol, so that no feed starts and nothing else writes to the book.
 */
#include "ladder/ladder_column.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/endpoints.hpp"
#include "support/fake_ws_server.hpp"
#include "support/temp_home.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

// Columns on okx_swap whose feeds reach a fake venue on this machine, never the real one.
class LadderColumnTest : public TempHomeTest {
  protected:
    void SetUp() override {
        // Both settings have to be in place before a test opens a column, because a feed started
        // earlier would use the real address. The server is a member, so its port is already known
        // here.
        install_proxy_registry({});
        ASSERT_TRUE(set_endpoint_overrides({{std::string(endpoint_row(Endpoint::OkxPublicStream).base),
                                             "ws://127.0.0.1:" + std::to_string(ws_.port())}}));
    }
    void TearDown() override {
        // Removes the override so that a later test does not inherit the address of a server that
        // is gone.
        clear_endpoint_overrides();
        install_proxy_registry({});
    }

    // The book's sides as prices, read under its mutex.
    static std::map<double, double> bids(const LadderColumn& column) {
        const std::lock_guard lock(column.book->mutex);
        std::map<double, double> out;
        // Book keys are whole numbers, the price times 1e8, so a key of 20,000,000,000 reads back
        // as 200.0.
        for (const BookLevel& l : column.book->state.bids) out[static_cast<double>(l.key) / 1e8] = l.size;
        return out;
    }

    // Members are destroyed in reverse order, so the runtime goes before the server and its tasks
    // do not outlive the peer they talk to.
    FakeWsServer ws_;
    Runtime rt_{2};
};

// The decimals come from the text as written, so "0.010" has 3 although its value is 0.01. Text
// that is unreadable, zero or negative gets the value 0.01, which keeps the tick above zero. The
// two functions judge separately: "1.5.5" still counts 1 decimal while its value falls back.
TEST(StepTextTest, DecimalsAndValue) {
    struct Case {
        const char* text;
        std::uint64_t decimals;
        double value;
    };
    const Case cases[] = {
        {"0.1", 1, 0.1}, {"0.010", 3, 0.01}, {"1", 0, 1.0},   {"abc", 0, 0.01},
        {"", 0, 0.01},   {"0", 0, 0.01},     {"-1", 0, 0.01}, {"1.5.5", 1, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(step_decimals(c.text), c.decimals);
        EXPECT_DOUBLE_EQ(step_value(c.text), c.value);
    }
}

TEST_F(LadderColumnTest, OpenColumnWithoutASymbolHasNoFeed) {
    // The step "abc" cannot be read, so the tick falls back to 0.01 while the decimals are 0.
    const LadderColumn column = open_column(rt_, 7, "okx_swap", "", "abc");
    EXPECT_TRUE(column.feed_task.empty());
    EXPECT_EQ(column.connection_id, 7u);
    EXPECT_DOUBLE_EQ(column.tick, 0.01);
    EXPECT_EQ(column.price_decimals, 0u);
    // The row is one tick high at compression 1: 0.01 times 1e8 is 1,000,000.
    EXPECT_EQ(column.row_step_key, 1'000'000);
    EXPECT_EQ(column.size_text, "1");
    EXPECT_EQ(column.leverage, 5u);
    EXPECT_EQ(column.compression, 1u);
    EXPECT_TRUE(column.instrument_pending);
    EXPECT_TRUE(column.follow_price);
    EXPECT_FLOAT_EQ(column.divider_ratio, 0.45f);
}

TEST_F(LadderColumnTest, OpenColumnWithASymbolStartsItsFeed) {
    LadderColumn column = open_column(rt_, 1, "okx_swap", "BTC-USDT-SWAP", "0.1");
    EXPECT_FALSE(column.feed_task.empty());
    // A non-empty task shows that something was started; the handshake shows that it really
    // connected.
    EXPECT_TRUE(ws_.wait_for_handshakes(1, 10s));
    EXPECT_EQ(column.price_decimals, 1u);
    EXPECT_EQ(column.row_step_key, 10'000'000);
}

TEST_F(LadderColumnTest, TheStepIsTheLargestListedStepThatDividesTheRow) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        std::uint32_t compression;
        std::string chosen;
        std::int64_t row_key;
        double tick;
        std::uint64_t decimals;
    };
    // A row covers the first listed step times the compression. Ten times 0.1 is 1, which "1"
    // divides; three times 0.1 is 0.3, which neither 1 nor 0.5 divides, so "0.1" is left. The tick
    // and decimals stay those of the first step even when a larger one is chosen. If the first
    // step is unreadable, it is still the one chosen and the tick becomes 0.01.
    const Case cases[] = {
        {"ten ticks", {"0.1", "0.5", "1"}, 10, "1", 100'000'000, 0.1, 1},
        {"three ticks", {"0.1", "0.5", "1"}, 3, "0.1", 30'000'000, 0.1, 1},
        {"five ticks", {"0.1", "0.5", "1"}, 5, "0.5", 50'000'000, 0.1, 1},
        {"one tick", {"0.1", "0.5", "1"}, 1, "0.1", 10'000'000, 0.1, 1},
        {"first step not a number", {"x", "0.5"}, 1, "x", 1'000'000, 0.01, 0},
        {"no steps", {}, 4, "0.01", 4'000'000, 0.01, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LadderColumn column = open_column(rt_, 1, "okx_swap", "", "0.01");
        // The scroll position, follow flag and column width get values unlike their reset ones, so
        // the checks below can see that a market change resets them.
        column.top_price_key = 123;
        column.follow_price = false;
        column.price_col_width = 40.0f;
        set_column_market(column, rt_, "BTC-USDT-SWAP", c.steps, c.compression);
        EXPECT_EQ(column.step_text, c.chosen);
        EXPECT_EQ(column.row_step_key, c.row_key);
        EXPECT_DOUBLE_EQ(column.tick, c.tick);
        EXPECT_EQ(column.price_decimals, c.decimals);
        EXPECT_EQ(column.compression, c.compression);
        EXPECT_EQ(column.top_price_key, 0);
        EXPECT_TRUE(column.follow_price);
        EXPECT_FLOAT_EQ(column.price_col_width, 0.0f);
    }
}

TEST_F(LadderColumnTest, TheFeedRestartsOnlyWhenTheSymbolOrTheChosenStepChanges) {
    const std::vector<std::string> steps = {"0.1", "0.5", "1"};
    LadderColumn column = open_column(rt_, 1, "okx_swap", "", "0.01");
    set_column_market(column, rt_, "BTC-USDT-SWAP", steps, 1);
    const auto first_book = column.book;
    // A marker: it survives while the feed is kept and is cleared on a restart. The book pointer
    // tells the same story, since a restart brings a new book.
    column.last_price = 5.0;

    // Compression 3 keeps the step "0.1": same feed, same book.
    set_column_market(column, rt_, "BTC-USDT-SWAP", steps, 3);
    EXPECT_EQ(column.book, first_book);
    EXPECT_EQ(column.last_price, 5.0);

    // Compression 5 chooses "0.5": a new book and a new feed.
    set_column_market(column, rt_, "BTC-USDT-SWAP", steps, 5);
    EXPECT_NE(column.book, first_book);
    EXPECT_FALSE(column.feed_task.empty());
    // The last price belonged to the old feed and must not be shown as coming from the new one.
    EXPECT_FALSE(column.last_price);
    const auto second_book = column.book;

    // Steps and compression are as before, so the symbol alone causes this restart.
    set_column_market(column, rt_, "ETH-USDT-SWAP", steps, 5);
    EXPECT_NE(column.book, second_book);

    stop_column_feed(column);
    EXPECT_TRUE(column.feed_task.empty());
}

// The old feed may finish one update after the abort; it must land in the old book only.
TEST_F(LadderColumnTest, AnAbortedFeedNeverWritesIntoTheNewBook) {
    // Builds an update with a single bid between 100.0 and 100.9, depending on the last digit of
    // i, so an old level cannot be mistaken for the 200 of the new market.
    auto old_level = [](int i) {
        return R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"update","data":[{"bids":[["100.)" +
               std::to_string(i % 10) + R"(","1"]],"asks":[]}]})";
    };
    WsScript busy;
    // A long queue of messages makes it likely that the old feed is still busy when the market
    // changes.
    for (int i = 0; i < 2000; ++i) busy.on_accept.push_back(WsAction::text(old_level(i)));
    ws_.push_script(busy);
    // Serves the connection made after the switch: one snapshot with a single level on each side.
    ws_.push_script({.on_accept = {WsAction::text(
                         R"({"arg":{"channel":"books","instId":"ETH-USDT-SWAP"},"action":"snapshot",)"
                         R"("data":[{"bids":[["200","3"]],"asks":[["201","4"]]}]})")}});

    LadderColumn column = open_column(rt_, 1, "okx_swap", "BTC-USDT-SWAP", "0.1");
    ASSERT_TRUE(ws_.wait_for_handshakes(1, 10s));
    const auto old_book = column.book;
    // One deadline covers both waiting loops, so a feed that stays silent leads to a failed check
    // and not to an endless test.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waits for the old feed to write a level, so the switch comes while it is working and not
    // before it has begun.
    while (bids(column).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);

    set_column_market(column, rt_, "ETH-USDT-SWAP", std::vector<std::string>{"0.1"}, 1);
    ASSERT_NE(column.book, old_book);
    // The helper reads column.book, which by now is the new book.
    while (bids(column).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    // A late write from the old feed would need a moment to land; checking right after the first
    // new level could miss it.
    std::this_thread::sleep_for(200ms);
    // Compares the whole side, so even one stray bid near 100 fails the test.
    EXPECT_EQ(bids(column), (std::map<double, double>{{200.0, 3.0}}));
}

TEST_F(LadderColumnTest, ApplyInstrumentSetsSizeAndClampsLeverage) {
    struct Case {
        const char* name;
        bool size_in_usd;
        double min_qty;
        std::string qty_step;
        std::uint32_t max_leverage;
        std::uint32_t leverage_before;
        std::string size_after;
        std::uint32_t leverage_after;
    };
    // NaN compares false with every number. The case shows that such a minimum is ignored and the
    // size comes from the step, "0.1".
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The size becomes the larger of the minimum and the step: 0.5 against 0.001 gives "0.5", and
    // 0 against 0.01 gives "0.01". An unreadable step gives "1" whatever the minimum is. Leverage
    // is held between 1 and the maximum, where a maximum of 0 counts as 1: 5 with a maximum of 3
    // becomes 3, and 0 becomes 1.
    const Case cases[] = {
        {"minimum above the step", false, 0.5, "0.001", 20, 5, "0.5", 5},
        {"step above the minimum", false, 0.0, "0.01", 20, 5, "0.01", 5},
        {"step not a number", false, 0.2, "x", 20, 5, "1", 5},
        {"minimum not a number", false, nan, "0.1", 20, 5, "0.1", 5},
        {"USD mode keeps the size", true, 0.5, "0.001", 20, 5, "250", 5},
        {"leverage above the maximum", false, 1.0, "1", 3, 5, "1", 3},
        {"maximum of 0 counts as 1", false, 1.0, "1", 0, 5, "1", 1},
        {"leverage 0 becomes 1", false, 1.0, "1", 10, 0, "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LadderColumn column = open_column(rt_, 1, "okx_swap", "", "0.01");
        column.size_in_usd = c.size_in_usd;
        // No case computes 250, so this text remains just when the size was left alone, as it must
        // be when it is an amount in USD.
        column.size_text = "250";
        column.leverage = c.leverage_before;
        apply_instrument(column, rt_,
                         InstrumentInfo{.symbol = "BTC-USDT-SWAP",
                                        .price_steps = {"0.1"},
                                        .qty_step = c.qty_step,
                                        .venue_id = "okx_swap",
                                        .min_qty = c.min_qty,
                                        .max_leverage = c.max_leverage});
        EXPECT_EQ(column.symbol, "BTC-USDT-SWAP");
        EXPECT_EQ(column.compression, 1u);
        EXPECT_EQ(column.size_text, c.size_after);
        EXPECT_EQ(column.leverage, c.leverage_after);
    }
}

TEST_F(LadderColumnTest, CompressionUsesTheStepsOfTheColumnsOwnVenue) {
    InstrumentCatalog catalog;
    // Another venue lists the same name with other steps: it must not decide this column's rows.
    catalog.replace_venue_rows(
        "bitget_usdt",
        {InstrumentInfo{
            .symbol = "BTC-USDT-SWAP", .price_steps = {"5"}, .qty_step = "1", .venue_id = "bitget_usdt"}});
    catalog.replace_venue_rows("okx_swap", {InstrumentInfo{.symbol = "BTC-USDT-SWAP",
                                                           .price_steps = {"0.1", "1"},
                                                           .qty_step = "1",
                                                           .venue_id = "okx_swap"}});
    struct Case {
        std::uint32_t value;
        std::uint32_t stored;
        std::string step;
    };
    // The compression is held between 1 and 100,000, so 0 becomes 1 and 250,000 becomes 100,000.
    // At 10 the row is 10 times 0.1, or 1, and the step "1" is chosen.
    const Case cases[] = {{0, 1, "0.1"}, {10, 10, "1"}, {250'000, 100'000, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        LadderColumn column = open_column(rt_, 1, "okx_swap", "BTC-USDT-SWAP", "0.1");
        set_column_compression(column, rt_, catalog, c.value);
        EXPECT_EQ(column.compression, c.stored);
        EXPECT_EQ(column.step_text, c.step);
    }

    // The catalog has no such symbol for this venue, so the request is dropped: compression stays
    // 1 and the row stays 0.1, which is 10,000,000 as a key.
    LadderColumn missing = open_column(rt_, 1, "okx_swap", "ETH-USDT-SWAP", "0.1");
    set_column_compression(missing, rt_, catalog, 10);
    EXPECT_EQ(missing.compression, 1u);
    EXPECT_EQ(missing.row_step_key, 10'000'000);
}

TEST_F(LadderColumnTest, ActionPricesFromTheBestPrices) {
    struct Case {
        const char* action;
        double bid;
        double ask;
        bool is_buy;
        double price;
    };
    // The tick is 0.01. An order before the best price moves one tick into the spread, 100.00 to
    // 100.01, unless that would reach the other side. Market orders go 0.2 percent past the
    // opposite price: 100 times 1.002 is 100.2 for a buy, and 100 times 0.998 is 99.8 for a sell.
    // Other actions get one tick below the ask, 100.04 here, and count as a buy when the id starts
    // with "buy".
    const Case cases[] = {
        {"buy_bid", 100.0, 100.05, true, 100.0},
        {"buy_before_bid", 100.0, 100.05, true, 100.01},
        {"buy_before_bid", 100.0, 100.01, true, 100.0},  // one-tick spread: the bid itself
        {"sell_ask", 100.0, 100.05, false, 100.05},
        {"sell_before_ask", 100.0, 100.05, false, 100.04},
        {"sell_before_ask", 100.0, 100.01, false, 100.01},
        {"buy_market", 99.0, 100.0, true, 100.2},
        {"sell_market", 100.0, 101.0, false, 99.8},
        {"buy_market", 99.0, 100.001, true, 100.21},   // 100.2030 rounded up to the tick
        {"sell_market", 100.009, 101.0, false, 99.8},  // 99.808982 rounded down to the tick
        {"buy_something", 100.0, 100.05, true, 100.04},
        {"reverse", 100.0, 100.05, false, 100.04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.bid) + "/" + std::to_string(c.ask));
        LadderColumn column = open_column(rt_, 1, "okx_swap", "", "0.01");
        {
            // The inner braces release the lock before action_price reads the same book.
            const std::lock_guard lock(column.book->mutex);
            column.book->state.bids.set(price_key(c.bid), 1.0);
            column.book->state.asks.set(price_key(c.ask), 1.0);
        }
        const auto got = action_price(column, c.action, std::make_shared<LogBuffer>());
        ASSERT_TRUE(got);
        EXPECT_EQ(got->is_buy, c.is_buy);
        // Compares whole-number price keys, so tiny floating-point differences from adding ticks
        // or multiplying do not matter.
        EXPECT_EQ(price_key(got->price), price_key(c.price));
    }
}

TEST_F(LadderColumnTest, AnEmptySideGivesNoPriceAndALogLine) {
    LadderColumn column = open_column(rt_, 1, "okx_swap", "", "0.01");
    // Setting the field directly names the market for the log line without starting a feed that
    // could fill the book.
    column.symbol = "BTCUSDT";
    {
        const std::lock_guard lock(column.book->mutex);
        // Just the bid is filled. Even buy_bid, which would use nothing but the bid, gets no price
        // while the asks are empty.
        column.book->state.bids.set(price_key(100.0), 1.0);
    }
    auto log = std::make_shared<LogBuffer>();
    EXPECT_FALSE(action_price(column, "buy_bid", log));
    const auto lines = log->lines();
    ASSERT_EQ(lines.size(), 1u);
    // Checks the end of the line, so whatever the log puts in front of the message does not
    // matter.
    EXPECT_TRUE(lines[0].ends_with("BTCUSDT: стакан ещё пуст")) << lines[0];
}

}  // namespace
}  // namespace dudovevo
