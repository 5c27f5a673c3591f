/*
 * Feeds Weex market messages through the common parser and checks the book, the trades and the
 * reply it returns. A REST snapshot travels the same way as stream messages and replaces the
 * levels, while depth updates change them one by one. Only a ping yields a reply; the other
 * messages tested return none. Tests that expect no change start from a seeded book and compare it
 * with a fresh one.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// Both lists run upwards in price, so the best bid stands last and the best ask first.
const Levels kSnapshotBids{{6'499'950'000'000, 0.8}, {6'500'000'000'000, 2}};
const Levels kSnapshotAsks{{6'500'050'000'000, 1.2}, {6'500'100'000'000, 0.35}};

TEST(WeexArm, RestSnapshotThenStreamUpdates) {
    BookState book = seeded_book();
    EXPECT_FALSE(parse_market_message(VenueId::WeexUsdt, market_fixture("weex/snapshot.json"), book));
    EXPECT_EQ(levels_of(book.bids), kSnapshotBids);
    EXPECT_EQ(levels_of(book.asks), kSnapshotAsks);
    // The update is merged into the snapshot: the bid at 6'500'000'000'000 goes, one at
    // 6'499'980'000'000 appears with 1.1, and the first ask drops from 1.2 to 0.9. The remaining
    // levels keep their sizes.
    EXPECT_FALSE(parse_market_message(VenueId::WeexUsdt, market_fixture("weex/depth.json"), book));
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'499'950'000'000, 0.8}, {6'499'980'000'000, 1.1}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'500'050'000'000, 0.9}, {6'500'100'000'000, 0.35}}));
}

TEST(WeexArm, SnapshotIsTestedBeforeThePing) {
    auto message = market_fixture("weex/snapshot.json");
    // The message is now both a snapshot and a ping. If the ping were tested first, a reply would
    // come back and the levels would not be loaded.
    message.as_object()["event"] = "ping";
    BookState book;
    EXPECT_FALSE(parse_market_message(VenueId::WeexUsdt, message, book));
    EXPECT_EQ(levels_of(book.bids), kSnapshotBids);
}

// An error answer wrapped as a snapshot carries no levels, and the old ones must not stay in the
// book as if still current.
TEST(WeexArm, SnapshotWithoutListsEmptiesTheBook) {
    BookState book = seeded_book();
    (void)parse_market_message(VenueId::WeexUsdt, boost::json::parse(R"({"__snapshot":{"code":"40001"}})"),
                               book);
    EXPECT_TRUE(book.bids.empty());
    EXPECT_TRUE(book.asks.empty());
}

TEST(WeexArm, PingReplyHasIdFirst) {
    for (const char* text : {R"({"event":"ping","time":"1718000000500"})", R"({"event":"ping"})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        // The reply is compared as text, so the order of its keys counts. It is the same with or
        // without a time in the ping.
        EXPECT_EQ(parse_market_message(VenueId::WeexUsdt, boost::json::parse(text), book),
                  R"({"id":1,"method":"PONG"})");
        expect_same_book(book, seeded_book());
    }
    BookState book;
    EXPECT_EQ(parse_market_message(VenueId::WeexUsdt, market_fixture("weex/ping.json"), book),
              R"({"id":1,"method":"PONG"})");
}

TEST(WeexArm, Trades) {
    BookState book;
    const auto p = parse_timed(VenueId::WeexUsdt, market_fixture("weex/trade.json"), book);
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'690, 65000.5, 0.01, true},
                                                   {1'718'000'000'695, 65000.0, 0.2, false}}));
    // The expected time is that of the later trade, ending in 695, not the first one's 690.
    expect_latency(book, p, 1'718'000'000'695);
}

// The last field of a trade is true for a buy. Neither a missing m nor the string "1" turns the
// trade into a sell.
TEST(WeexArm, TradeWithoutMakerFlagIsABuy) {
    const auto message =
        boost::json::parse(R"({"e":"trade","d":[{"T":5,"p":"1","q":"2"},{"T":6,"p":"1","q":"2","m":"1"}]})");
    BookState book;
    (void)parse_market_message(VenueId::WeexUsdt, message, book);
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{5, 1, 2, true}, {6, 1, 2, true}}));
}

TEST(WeexArm, OtherMessagesChangeNothing) {
    // The trade here has a single object in d where a list is expected, so it adds no trade.
    for (const char* text :
         {R"({"event":"pong"})", R"({"e":"depthUpdate","b":[["1","1"]]})",
          R"({"e":"trade","d":{"T":5,"p":"1","q":"2"}})", R"({"event":"subscribe","channel":"depth"})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::WeexUsdt, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
