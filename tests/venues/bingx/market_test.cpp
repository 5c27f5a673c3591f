/*
 * Runs BingX depth, trade and service messages through parse_market_message and checks what each
 * leaves in a BookState. A depth message replaces both sides of the book and keeps the trades, a
 * trade message appends trades, and other messages leave the state alone. The dataType text picks
 * the path, with depth tested first. Prices in levels are integers scaled by 100,000,000, while
 * trade prices stay plain numbers.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(BingxArm, DepthIsASnapshot) {
    struct Case {
        VenueId venue;
        const char* fixture;
        Levels bids;
        Levels asks;
    };
    // Levels are listed from the lowest price up on both sides, so the best bid is last and the
    // best ask first: 6'600'010'000'000 is a bid of 66000.1.
    const Case cases[] = {
        {VenueId::BingxSwap,
         "bingx/swap_depth.json",
         {{6'599'980'000'000, 0.5}, {6'600'010'000'000, 1.2345}},
         {{6'600'050'000'000, 0.8}, {6'600'100'000'000, 2}}},
        {VenueId::BingxSpot,
         "bingx/spot_depth.json",
         {{4'309'950'000'000, 1}, {4'310'012'000'000, 0.151}},
         {{4'310'050'000'000, 0.42}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Starting from a filled book shows that old levels are dropped; with an empty one, a
        // merge would pass too.
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(c.venue, market_fixture(c.fixture), book));
        EXPECT_EQ(levels_of(book.bids), c.bids);
        EXPECT_EQ(levels_of(book.asks), c.asks);
    }
}

TEST(BingxArm, DepthWithoutAnObjectEmptiesTheBook) {
    // An array is refused even when the object inside it holds valid bids: only an object directly
    // under "data" is read for levels.
    for (const char* data : {"[]", R"([{"bids":[["1","1"]]}])", "null", R"("x")"}) {
        SCOPED_TRACE(data);
        const auto message =
            boost::json::parse(std::string(R"({"dataType":"BTC-USDT@depth20","data":)") + data + "}");
        BookState book = seeded_book();
        (void)parse_market_message(VenueId::BingxSwap, message, book);
        EXPECT_TRUE(book.bids.empty());
        EXPECT_TRUE(book.asks.empty());
        // The seeded trade survives, so clearing is limited to the two sides.
        EXPECT_EQ(book.trades.size(), 1u);
    }
}

TEST(BingxArm, Trades) {
    struct Case {
        VenueId venue;
        const char* fixture;
        std::vector<Trade> trades;
    };
    const Case cases[] = {
        // "m" true is a taker sell; false and a missing "m" are buys.
        {VenueId::BingxSwap,
         "bingx/swap_trade.json",
         {{1'700'000'000'200, 66000.5, 0.001, true},
          {1'700'000'000'250, 66000.1, 0.25, false},
          {1'700'000'000'260, 66000.5, 0.03, true}}},
        {VenueId::BingxSpot, "bingx/spot_trade.json", {{1'700'000'000'400, 43100.12, 0.151, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        BookState book;
        const auto p = parse_timed(c.venue, market_fixture(c.fixture), book);
        EXPECT_EQ(trades_of(book), c.trades);
        // Latency is measured from the last trade of the message, 1'700'000'000'260 for the swap
        // fixture.
        expect_latency(book, p, c.trades.back().time_ms);
    }
}

TEST(BingxArm, OnlyTheBooleanTrueMakesASell) {
    struct Case {
        const char* maker;
        bool is_buy;
    };
    // The string "true" and the number 1 count as buys, so the flag must not be read through a
    // lenient conversion.
    const Case cases[] = {{"true", false}, {"false", true}, {R"("true")", true}, {"1", true}, {"null", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maker);
        const auto message = boost::json::parse(
            std::string(R"({"dataType":"BTC-USDT@trade","data":{"T":1,"p":"1","q":"1","m":)") + c.maker +
            "}}");
        BookState book;
        (void)parse_market_message(VenueId::BingxSpot, message, book);
        ASSERT_EQ(book.trades.size(), 1u);
        EXPECT_EQ(book.trades[0].is_buy != 0, c.is_buy);
    }
}

TEST(BingxArm, DepthIsTestedBeforeTrades) {
    // This dataType names both channels and the data carries valid fields for both. Only the bid
    // may be stored, its price "2" becoming 200'000'000.
    const auto message = boost::json::parse(
        R"({"dataType":"BTC-USDT@depth@trade","data":{"bids":[["2","1"]],"T":1,"p":"2","q":"1"}})");
    BookState book;
    (void)parse_market_message(VenueId::BingxSwap, message, book);
    EXPECT_EQ(levels_of(book.bids), (Levels{{200'000'000, 1}}));
    EXPECT_TRUE(book.trades.empty());
}

TEST(BingxArm, OtherMessagesChangeNothing) {
    // The kline row has a dataType and an array as data, yet must not empty the book as a depth
    // message of that shape would.
    for (const char* text :
         {R"({"id":"e745cd6d","code":0,"msg":"","dataType":"","data":null})",
          R"({"ping":"2177c68e4d0e45679965f482929b59c2","time":"2022-06-07T16:27:36.323+0800"})",
          R"({"dataType":"BTC-USDT@kline_1min","data":[{"c":"1","T":1}]})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::BingxSwap, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
