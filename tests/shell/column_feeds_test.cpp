/*
 * Checks when a ladder column starts, keeps, replaces or stops its market data feed. Changing a
 * column's market only leaves a request in the column; run_feed_request carries it out on the
 * runtime, and the tests compare the column's book pointer before and after to see whether the
 * feed was replaced. A WebSocket server on this machine plays the venue, and its scripted messages
 * show that an old feed can't write into a new book.
 */
#include "shell/column_feeds.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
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
class ColumnFeedsTest : public TempHomeTest {
  protected:
    // The endpoint override and the proxy registry hold for the whole process. Both are set before
    // a column opens, so that its feed connects straight to the local server.
    void SetUp() override {
        install_proxy_registry({});
        ASSERT_TRUE(set_endpoint_overrides({{std::string(endpoint_row(Endpoint::OkxPublicStream).base),
                                             "ws://127.0.0.1:" + std::to_string(ws_.port())}}));
    }
    void TearDown() override {
        // Without this, later tests in the same process would still be sent to a port that no
        // longer has a server.
        clear_endpoint_overrides();
        install_proxy_registry({});
    }

    // A column as the frame opens it: its feed request carried out at once.
    LadderColumn opened(std::string symbol, std::string step_text) {
        LadderColumn column = open_column(1, "okx_swap", std::move(symbol), std::move(step_text));
        run_feed_request(column, rt_);
        return column;
    }

    // The book's sides as prices, read under its mutex.
    static std::map<double, double> bids(const LadderColumn& column) {
        // The feed writes the book from a worker thread, so the sides are copied under the lock.
        // Keys are prices times 1e8: 20'000'000'000 reads back as 200.
        const std::lock_guard lock(column.book->mutex);
        std::map<double, double> out;
        for (const BookLevel& l : column.book->state.bids) out[static_cast<double>(l.key) / 1e8] = l.size;
        return out;
    }

    // Declared before the runtime and so destroyed after it: the server outlives whatever the
    // runtime still runs.
    FakeWsServer ws_;
    Runtime rt_{2};
};

TEST_F(ColumnFeedsTest, OpenColumnWithoutASymbolHasNoFeed) {
    // The step text isn't a number, which does no harm, as a column without a symbol has nothing
    // to subscribe to.
    const LadderColumn column = opened("", "abc");
    EXPECT_TRUE(column.feed_task.empty());
}

TEST_F(ColumnFeedsTest, OpenColumnWithASymbolStartsItsFeed) {
    const LadderColumn column = opened("BTC-USDT-SWAP", "0.1");
    EXPECT_FALSE(column.feed_task.empty());
    EXPECT_FALSE(column.feed_request);
    EXPECT_TRUE(ws_.wait_for_handshakes(1, 10s));
}

TEST_F(ColumnFeedsTest, TheFeedRestartsOnlyWhenTheSymbolOrTheChosenStepChanges) {
    const std::vector<std::string> steps = {"0.1", "0.5", "1"};
    LadderColumn column = opened("", "0.01");
    // The last argument is the compression; 1 chooses the finest step, "0.1".
    set_column_market(column, "BTC-USDT-SWAP", steps, 1);
    run_feed_request(column, rt_);
    const auto first_book = column.book;
    EXPECT_FALSE(column.feed_task.empty());

    // Compression 3 keeps the step "0.1": same feed, same book.
    set_column_market(column, "BTC-USDT-SWAP", steps, 3);
    run_feed_request(column, rt_);
    EXPECT_EQ(column.book, first_book);

    // Compression 5 chooses "0.5": a new book and a new feed.
    set_column_market(column, "BTC-USDT-SWAP", steps, 5);
    run_feed_request(column, rt_);
    EXPECT_NE(column.book, first_book);
    EXPECT_FALSE(column.feed_task.empty());
    const auto second_book = column.book;

    // Only the symbol differs here, which alone is enough for a new book.
    set_column_market(column, "ETH-USDT-SWAP", steps, 5);
    run_feed_request(column, rt_);
    EXPECT_NE(column.book, second_book);
    const auto third_book = column.book;

    stop_column_feed(column);
    // Stopping also goes through a request: once carried out, it leaves no task, yet the book is
    // new, so old levels don't stay on show.
    run_feed_request(column, rt_);
    EXPECT_TRUE(column.feed_task.empty());
    EXPECT_NE(column.book, third_book);
    EXPECT_FALSE(column.feed_request);
}

// The old feed may finish one update after the abort; it must land in the old book only.
TEST_F(ColumnFeedsTest, AnAbortedFeedNeverWritesIntoTheNewBook) {
    // Old levels lie between 100.0 and 100.9, far from the 200 of the new market, so a stray write
    // can be recognised by its price.
    auto old_level = [](int i) {
        return R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"update","data":[{"bids":[["100.)" +
               std::to_string(i % 10) + R"(","1"]],"asks":[]}]})";
    };
    // A long run of updates keeps the first feed busy while the column is switched. Scripts are
    // used in the order of the connections: this one for BTC, the next for ETH.
    WsScript busy;
    for (int i = 0; i < 2000; ++i) busy.on_accept.push_back(WsAction::text(old_level(i)));
    ws_.push_script(busy);
    ws_.push_script({.on_accept = {WsAction::text(
                         R"({"arg":{"channel":"books","instId":"ETH-USDT-SWAP"},"action":"snapshot",)"
                         R"("data":[{"bids":[["200","3"]],"asks":[["201","4"]]}]})")}});

    LadderColumn column = opened("BTC-USDT-SWAP", "0.1");
    ASSERT_TRUE(ws_.wait_for_handshakes(1, 10s));
    const auto old_book = column.book;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The switch must come after the old feed has begun to write, or the test would prove nothing.
    // Both waiting loops share one 10 s deadline.
    while (bids(column).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);

    set_column_market(column, "ETH-USDT-SWAP", std::vector<std::string>{"0.1"}, 1);
    run_feed_request(column, rt_);
    ASSERT_NE(column.book, old_book);
    while (bids(column).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    // Leaves time for a late update of the old feed; one in the new book would add a 100.x level
    // to the map below.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(bids(column), (std::map<double, double>{{200.0, 3.0}}));
}

}  // namespace
}  // namespace dudovevo
