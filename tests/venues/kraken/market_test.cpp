/*
 * Runs Kraken messages, from fixtures or written inline, through parse_market_message and compares
 * the resulting BookState. Level prices are integers scaled by 100,000,000, so 64010.5 is stored
 * as 6'401'050'000'000, while trade prices stay plain numbers. The spot update needs its snapshot
 * applied first, in the same book; the futures delta test sets its own levels. Messages that
 * should be ignored start from a seeded book, so that a stray write to it shows up as a
 * difference.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// The update must go to the book the snapshot filled: it removes the 64010 bid, cuts the 64011 ask
// from 0.8 to 0.65 and leaves the other two levels alone.
TEST(KrakenSpotArm, SnapshotThenUpdate) {
    BookState book = seeded_book();
    EXPECT_FALSE(
        parse_market_message(VenueId::KrakenSpot, market_fixture("kraken/spot_book_snapshot.json"), book));
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'000'000'000, 0.5}, {6'401'050'000'000, 1.2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'250'000'000, 2}}));

    EXPECT_FALSE(
        parse_market_message(VenueId::KrakenSpot, market_fixture("kraken/spot_book_update.json"), book));
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'050'000'000, 1.2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.65}, {6'401'250'000'000, 2}}));
}

TEST(KrakenSpotArm, TradesTakeTheReceiveTime) {
    BookState book = seeded_book();
    const auto p = parse_timed(VenueId::KrakenSpot, market_fixture("kraken/spot_trade.json"), book);
    EXPECT_FALSE(p.reply);
    const auto trades = trades_of(book);
    // Entry 0 is the trade the seeded book already held, so the parsed ones start at index 1.
    ASSERT_EQ(trades.size(), 3u);
    EXPECT_EQ(trades[1].price, 64011.0);
    EXPECT_EQ(trades[1].size, 0.05);
    EXPECT_TRUE(trades[1].is_buy);
    EXPECT_EQ(trades[2].price, 64010.5);
    EXPECT_EQ(trades[2].size, 0.25);
    EXPECT_FALSE(trades[2].is_buy);
    for (std::size_t i = 1; i < trades.size(); ++i) {
        EXPECT_GE(trades[i].time_ms, p.before);
        EXPECT_LE(trades[i].time_ms, p.after);
    }
    // The time given to these trades is the local one, so it offers nothing to measure latency
    // from.
    EXPECT_EQ(book.latency_ms, 42);  // as seeded
}

// The last text has the trade channel, but its data holds an array and a string instead of
// objects, and such entries must be skipped.
TEST(KrakenSpotArm, OtherMessagesChangeNothing) {
    for (
        const char* text :
        {R"({"channel":"heartbeat"})", R"({"method":"pong","time_in":"2024-06-10T06:13:20.123456Z"})",
         R"({"method":"subscribe","result":{"channel":"book","depth":100,"symbol":"BTC/USD"},"success":true})",
         R"({"channel":"status","type":"update","data":[{"system":"online"}]})",
         R"({"channel":"trade","type":"update","data":[[64011.0,0.05],"buy"]})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::KrakenSpot, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

TEST(KrakenPerpArm, BookSnapshot) {
    BookState book = seeded_book();
    EXPECT_FALSE(
        parse_market_message(VenueId::KrakenPerp, market_fixture("kraken/futures_book_snapshot.json"), book));
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'000'000'000, 0.5}, {6'401'050'000'000, 1.2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'250'000'000, 2}}));
}

// A delta names one level on one side; a price present on both sides changes only on the side named.
TEST(KrakenPerpArm, BookDeltaTouchesOneSide) {
    struct Case {
        const char* side;
        const char* qty;
        Levels bids;
        Levels asks;
    };
    // A quantity of 0 deletes the level, while 3 replaces the 9 and is not added to it. The side
    // must match buy exactly to reach the bids: Buy with a capital lands on the asks, turning 0.8
    // into 3.
    const Case cases[] = {
        {"sell", "0", {{6'401'100'000'000, 9}}, {}},
        {"sell", "3", {{6'401'100'000'000, 9}}, {{6'401'100'000'000, 3}}},
        {"buy", "0", {}, {{6'401'100'000'000, 0.8}}},
        {"buy", "3", {{6'401'100'000'000, 3}}, {{6'401'100'000'000, 0.8}}},
        {"Buy", "3", {{6'401'100'000'000, 9}}, {{6'401'100'000'000, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " " + c.qty);
        auto message = market_fixture("kraken/futures_book.json");
        message.as_object()["side"] = c.side;
        // Parsed so that qty goes in as a JSON number, not as text.
        message.as_object()["qty"] = boost::json::parse(c.qty);
        BookState book;
        book.bids.set(6'401'100'000'000, 9);
        book.asks.set(6'401'100'000'000, 0.8);
        EXPECT_FALSE(parse_market_message(VenueId::KrakenPerp, message, book));
        EXPECT_EQ(levels_of(book.bids), c.bids);
        EXPECT_EQ(levels_of(book.asks), c.asks);
    }
}

TEST(KrakenPerpArm, TradeIsTheMessageItself) {
    BookState book;
    const auto p = parse_timed(VenueId::KrakenPerp, market_fixture("kraken/futures_trade.json"), book);
    EXPECT_FALSE(p.reply);
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 64010.5, 0.25, false}}));
    // Unlike the spot trades, this one carries the venue's time, which the latency is checked
    // against.
    expect_latency(book, p, 1'718'000'000'300);
}

// A trade_snapshot is left out although its trade looks complete, and a book message without a
// price must not create or remove a level.
TEST(KrakenPerpArm, OtherMessagesChangeNothing) {
    for (const char* text : {R"({"feed":"heartbeat","time":1718000000123})",
                             R"({"event":"subscribed","feed":"book","product_ids":["PF_XBTUSD"]})",
                             R"({"feed":"trade_snapshot","product_id":"PF_XBTUSD","trades":[{"side":"buy",)"
                             R"("time":1718000000300,"qty":1,"price":64000}]})",
                             R"({"feed":"ticker","product_id":"PF_XBTUSD","markPrice":64010})",
                             R"({"feed":"book","side":"buy","qty":1})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::KrakenPerp, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
