/*
 * Tests the --book mode in three layers: turning arguments into a setup, turning a book into one
 * status line, and running the whole probe against local fakes. In the live test the HTTP fake
 * supplies the starting book, and the WebSocket fake supplies one change and one trade. The
 * printed lines then show whether the probe merged them. The address overrides must be in place
 * before the probe starts, and they are cleared afterwards.
 */
#include "diagnostics/book_mode.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

// A feed prefix counts only in lower case and with its colon; what follows is the symbol, even if
// empty. Anything else goes whole to Vornex, so "Binance:BTCUSDT" stays one symbol. A missing
// symbol reads as BTC-SWAP-USDT only when there is no argument at all, a missing step reads as
// 0.1, and further arguments are ignored.
TEST(BookProbeSetupTest, ThePrefixChoosesTheFeed) {
    struct Case {
        std::vector<std::string> args;
        BookFeed feed;
        std::string symbol;
        std::string step;
    };
    const Case cases[] = {
        {{"--book"}, BookFeed::Vornex, "BTC-SWAP-USDT", "0.1"},
        {{"--book", "ETH-SWAP-USDT"}, BookFeed::Vornex, "ETH-SWAP-USDT", "0.1"},
        {{"--book", "ETH-SWAP-USDT", "0.5", "extra"}, BookFeed::Vornex, "ETH-SWAP-USDT", "0.5"},
        {{"--book", "binance:BTCUSDT", "0.5"}, BookFeed::BinanceUsdm, "BTCUSDT", "0.5"},
        {{"--book", "bybit:BTCUSDT"}, BookFeed::BybitLinear, "BTCUSDT", "0.1"},
        {{"--book", "Binance:BTCUSDT"}, BookFeed::Vornex, "Binance:BTCUSDT", "0.1"},
        {{"--book", "binance:"}, BookFeed::BinanceUsdm, "", "0.1"},
        {{"--book", "bybit:"}, BookFeed::BybitLinear, "", "0.1"},
        {{"--book", "binance"}, BookFeed::Vornex, "binance", "0.1"},
        {{"--book", "bybit"}, BookFeed::Vornex, "bybit", "0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const BookProbeSetup setup = book_probe_setup(c.args);
        EXPECT_EQ(setup.feed, c.feed);
        EXPECT_EQ(setup.symbol, c.symbol);
        EXPECT_EQ(setup.step, c.step);
    }
}

struct Level {
    double price;
    double size;
};

// Levels are stored under price_key(price), so the input order does not decide which is best: the
// "traded" case lists its lower bid first and still reports 65000.0.
BookState make_book(const std::vector<Level>& bids, const std::vector<Level>& asks) {
    BookState book;
    for (const Level& l : bids) book.bids.set(price_key(l.price), l.size);
    for (const Level& l : asks) book.asks.set(price_key(l.price), l.size);
    return book;
}

TEST(BookStatusLineTest, ReadsTheFiguresFromTheBook) {
    // The trade list and last_trade are separate fields, so both are filled here, with 65000.5 as
    // the newest price in each.
    BookState traded = make_book({{64999.5, 1}, {65000.0, 2}}, {{65000.5, 3}, {65001.0, 1}, {65002.0, 1}});
    traded.trades.push_back({1, 65000.0, 0.5, 1});
    traded.trades.push_back({2, 65000.5, 0.1, 0});
    traded.last_trade = {65000.5, 0.1};
    traded.latency_ms = 42;

    BookState one_sided = make_book({}, {{101.0, 1}});
    // A negative lag is a value like any other and is printed as Some(-3), not as None.
    one_sided.latency_ms = -3;

    struct Case {
        const char* name;
        BookState book;
        std::string line;
    };
    // A missing figure prints as None and a present one as Some(...), with whole prices keeping
    // one decimal, as in 100.0. The crossing count takes in asks equal to the best bid: with a bid
    // of 100.5, the ask at 100.5 counts and the one at 101.0 does not. Without bids the count is
    // 0.
    const Case cases[] = {
        {"empty", BookState{},
         "ask None bid None last None | levels a=0 b=0 | asks at/below best bid: 0 | trades 0 | lag None "
         "ms\n"},
        {"crossed at the best bid", make_book({{100.5, 1}, {99.0, 1}}, {{100.5, 2}, {101.0, 1}}),
         "ask Some(100.5) bid Some(100.5) last None | levels a=2 b=2 | asks at/below best bid: 1 | trades 0 "
         "| "
         "lag None ms\n"},
        {"all asks below the bid", make_book({{102.0, 1}}, {{100.0, 1}, {101.0, 1}}),
         "ask Some(100.0) bid Some(102.0) last None | levels a=2 b=1 | asks at/below best bid: 2 | trades 0 "
         "| "
         "lag None ms\n"},
        {"traded", traded,
         "ask Some(65000.5) bid Some(65000.0) last Some(65000.5) | levels a=3 b=2 | asks at/below best bid: "
         "0 "
         "| trades 2 | lag Some(42) ms\n"},
        {"no bids", one_sided,
         "ask Some(101.0) bid None last None | levels a=1 b=0 | asks at/below best bid: 0 | trades 0 | "
         "lag Some(-3) ms\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(book_status_line(c.book), c.line);
    }
}

// std::getline drops the newline and adds no empty line after the last one, so ten printed lines
// give ten entries. The final newline has to be checked on the raw text.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The Binance USD-M hosts point at fakes on this machine: the depth and trade streams share one
// WebSocket server, each connection getting one depth and one trade event (each feed skips the other's).
class BookProbeBinanceTest : public testing::Test {
  protected:
    void SetUp() override {
        install_proxy_registry({});
        // The snapshot and the streams have separate base addresses, so both need replacing, one
        // with http and the other with ws.
        ASSERT_TRUE(set_endpoint_overrides({
            {std::string(endpoint_row(Endpoint::BinanceUsdmRest).base),
             "http://127.0.0.1:" + std::to_string(http_.port())},
            {std::string(endpoint_row(Endpoint::BinanceUsdmStream).base),
             "ws://127.0.0.1:" + std::to_string(ws_.port())},
        }));
    }
    void TearDown() override { clear_endpoint_overrides(); }

    FakeHttpServer http_;
    FakeWsServer ws_;
};

TEST_F(BookProbeBinanceTest, TenLinesFollowTheLiveBook) {
    // The snapshot ends at update 100 and holds two levels on each side. The streamed depth event
    // must continue from that number to be applied.
    http_.set_handler([](const RecordedRequest&) {
        return FakeResponse{.body = R"({"lastUpdateId":100,"bids":[["65000.1","2"],["64999.9","1"]],)"
                                    R"("asks":[["65000.2","3"],["65000.5","1"]]})"};
    });
    // The trade carries the current time, so the lag is measured against a live clock and its
    // exact value cannot be known in advance.
    const std::string now = std::to_string(now_ms());
    // The depth event names 100 as the update before it and starts at 101, so it joins the
    // snapshot without a gap. Its bid at 65000.0 is a new level below the best one: the bids grow
    // from two to three while the best stays 65000.1. The script runs on each accepted connection,
    // so both feeds receive both events.
    ws_.set_default_script(
        WsScript{.on_accept = {
                     WsAction::text(R"({"stream":"btcusdt@depth@100ms","data":{)"
                                    R"("e":"depthUpdate","U":101,"u":105,"pu":100,)"
                                    R"("b":[["65000.0","4"]],"a":[]}})"),
                     WsAction::text(R"({"stream":"btcusdt@aggTrade","data":{"e":"aggTrade",)"
                                    R"("E":)" +
                                    now + R"(,"T":)" + now + R"(,"p":"65000.2","q":"0.5","m":false}})"),
                 }});

    Runtime rt(2);
    const std::vector<std::string> args = {"--book", "binance:BTCUSDT", "0.1"};
    testing::internal::CaptureStdout();
    // The error output is captured only to be shown next to the normal output if the check of the
    // last line fails.
    testing::internal::CaptureStderr();
    const int status = run_book_probe(rt, args, std::chrono::milliseconds(400));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);

    const std::vector<std::string> lines = split_lines(out);
    ASSERT_EQ(lines.size(), 10u) << out;
    EXPECT_TRUE(out.ends_with("\n"));
    const std::string live =
        "ask Some(65000.2) bid Some(65000.1) last Some(65000.2) | levels a=2 b=3 | asks at/below best bid: 0 "
        "| trades 1 | lag Some(";
    // Only the last line is compared, because earlier ones may be printed before the snapshot and
    // the streams have arrived. The text around the lag is fixed, and the number itself is left
    // open.
    EXPECT_TRUE(lines.back().starts_with(live)) << out << err;
    EXPECT_TRUE(lines.back().ends_with(") ms")) << lines.back();

    const auto requests = http_.requests();
    // An empty list has no front element to read, so the test must stop here if no request came.
    // The number of requests is not fixed; just the first target is checked.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().target, "/fapi/v1/depth?symbol=BTCUSDT&limit=1000");
}

}  // namespace
}  // namespace dudovevo
