/*
 * Feeds KuCoin spot and futures messages to parse_market_message and checks the levels, trades and
 * latency left in the BookState. The topic decides how data is read, as depth or as a trade, and
 * one depth message replaces both sides. Prices of levels are scaled by 100,000,000, so 9987
 * becomes 998'700'000'000. Trade times arrive in nanoseconds and are kept in milliseconds.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(KucoinArm, Depth50IsASnapshot) {
    struct Case {
        VenueId venue;
        const char* fixture;
        Levels bids;
        Levels asks;
    };
    const Case cases[] = {
        {VenueId::KucoinSpot,
         "kucoin/spot_depth50.json",
         {{998'700'000'000, 15}, {998'800'000'000, 56}},
         {{998'900'000'000, 8}, {999'000'000'000, 32}, {999'100'000'000, 47}}},
        {VenueId::KucoinUsdt,
         "kucoin/futures_depth50.json",
         {{6'207'980'000'000, 10}, {6'207'990'000'000, 48}},
         {{6'208'000'000'000, 2}, {6'208'110'000'000, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(c.venue, market_fixture(c.fixture), book));
        EXPECT_EQ(levels_of(book.bids), c.bids);
        EXPECT_EQ(levels_of(book.asks), c.asks);
        // The one trade is from the seeded book; a depth message must not add or clear trades.
        EXPECT_EQ(book.trades.size(), 1u);
    }
}

TEST(KucoinArm, MatchesInNanoseconds) {
    struct Case {
        VenueId venue;
        const char* fixture;
        Trade trade;
    };
    const Case cases[] = {
        {VenueId::KucoinSpot, "kucoin/spot_match.json", {1'589'533'086'195, 9989, 0.01, false}},
        {VenueId::KucoinUsdt, "kucoin/futures_execution.json", {1'709'400'450'243, 62080, 2, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Starts empty, so the comparison below proves that one message gives exactly one trade.
        BookState book;
        const auto p = parse_timed(c.venue, market_fixture(c.fixture), book);
        EXPECT_EQ(trades_of(book), std::vector<Trade>{c.trade});
        expect_latency(book, p, c.trade.time_ms);
    }
}

TEST(KucoinArm, TimeStandsInForAMissingOrNullTs) {
    struct Case {
        const char* data;
        std::int64_t time_ms;
    };
    // 1700000000000000000 ns divided by 1,000,000 gives 1'700'000'000'000 ms, and a time sent as
    // text is read like a number. A null ts counts as missing.
    const Case cases[] = {
        {R"({"ts":null,"time":1700000000000000000,"price":"1","size":"1","side":"buy"})", 1'700'000'000'000},
        {R"({"time":"1700000000000000000","price":"1","size":"1","side":"buy"})", 1'700'000'000'000},
        // A present "ts" wins even when "time" is there too.
        {R"({"ts":1600000000000000000,"time":1700000000000000000,"price":"1","size":"1"})",
         1'600'000'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const auto message =
            boost::json::parse(std::string(R"({"topic":"/market/match:BTC-USDT","data":)") + c.data + "}");
        BookState book;
        (void)parse_market_message(VenueId::KucoinSpot, message, book);
        ASSERT_EQ(book.trades.size(), 1u);
        EXPECT_EQ(book.trades[0].time_ms, c.time_ms);
    }
}

TEST(KucoinArm, DepthTopicIsTestedBeforeTrades) {
    // The topic is made to fit both kinds, with level2Depth50 and execution in it, and data has
    // the fields of both. Taken as depth, it gives the bid 5 as 500'000'000 and no trade.
    const auto message =
        boost::json::parse(R"({"topic":"/contractMarket/level2Depth50:execution","data":)"
                           R"({"bids":[["5","1"]],"price":"5","size":"1","side":"buy","ts":1000000}})");
    BookState book;
    (void)parse_market_message(VenueId::KucoinUsdt, message, book);
    EXPECT_EQ(levels_of(book.bids), (Levels{{500'000'000, 1}}));
    EXPECT_TRUE(book.trades.empty());
}

// A level2 topic without Depth50 carries changes rather than a snapshot and is left alone, and so
// is a match whose data is an array instead of an object.
TEST(KucoinArm, OtherMessagesChangeNothing) {
    for (const char* text :
         {R"({"id":"hQvf8jkno","type":"welcome"})", R"({"id":"1","type":"pong"})",
          R"({"topic":"/market/level2:BTC-USDT","data":{"changes":{"bids":[["1","1","2"]]}}})",
          R"({"topic":"/market/match:BTC-USDT","data":[{"price":"1","size":"1","time":1}]})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::KucoinSpot, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
