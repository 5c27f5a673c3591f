/*
 * Feeds Bitfinex book and trade messages to parse_market_message and checks the BookState, mostly
 * for both the spot and the derivatives id. Book messages are told apart by shape: an array of
 * entries replaces the book, and a single entry of three numbers changes one price. Trades are
 * added from "te" messages, and the rest must leave the state untouched.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// The derivatives ids use the same stream.
constexpr VenueId kVenues[] = {VenueId::BitfinexSpot, VenueId::BitfinexPerp};

TEST(BitfinexArm, SnapshotReplacesTheBook) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(venue, market_fixture("bitfinex/book_snapshot.json"), book));
        EXPECT_EQ(levels_of(book.bids), (Levels{{6'400'900'000'000, 0.5}, {6'401'000'000'000, 1.2}}));
        EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'200'000'000, 2}}));

        // The update is applied to the book the snapshot left, so the order of the two messages
        // matters. It removes the ask at 64011 and leaves the other levels alone.
        EXPECT_FALSE(parse_market_message(venue, market_fixture("bitfinex/book_update.json"), book));
        EXPECT_EQ(levels_of(book.bids), (Levels{{6'400'900'000'000, 0.5}, {6'401'000'000'000, 1.2}}));
        EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'200'000'000, 2}}));
    }
}

TEST(BitfinexArm, SingleUpdates) {
    struct Case {
        const char* message;
        Levels bids;
        Levels asks;
    };
    // An entry is price, count, amount. The sign of the amount picks the side and its magnitude is
    // the size: [100,2,-1.5] sets the ask at 100, stored as 10'000'000'000, to 1.5 and leaves the
    // bid at 7. The count serves only to tell removal from setting.
    const Case cases[] = {
        // count 0 removes the price from both sides
        {"[17082,[100,0,1]]", {}, {}},
        {"[17082,[100,2,-1.5]]", {{10'000'000'000, 7}}, {{10'000'000'000, 1.5}}},
        {"[17082,[100,2,1.5]]", {{10'000'000'000, 1.5}}, {{10'000'000'000, 3}}},
        {R"([17082,["100","2","1.5"]])", {{10'000'000'000, 1.5}}, {{10'000'000'000, 3}}},
        // not three elements: no update
        {"[17082,[100,2]]", {{10'000'000'000, 7}}, {{10'000'000'000, 3}}},
        {"[17082,[100,2,1.5,9]]", {{10'000'000'000, 7}}, {{10'000'000'000, 3}}},
        // an inner array of four elements is the trades channel's snapshot
        {"[17082,[[100,0,1,1],[100,0,1,1]]]", {{10'000'000'000, 7}}, {{10'000'000'000, 3}}},
        {"[17082,[[100,0],[100,0]]]", {{10'000'000'000, 7}}, {{10'000'000'000, 3}}},
        {"[17082,[]]", {{10'000'000'000, 7}}, {{10'000'000'000, 3}}},
    };
    for (const VenueId venue : kVenues) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(stored_id(venue)) + " " + c.message);
            BookState book;
            // Both sides hold the same price with different sizes, so a write to the wrong side or
            // a removal from one side only would show.
            book.bids.set(10'000'000'000, 7);
            book.asks.set(10'000'000'000, 3);
            EXPECT_FALSE(parse_market_message(venue, boost::json::parse(c.message), book));
            EXPECT_EQ(levels_of(book.bids), c.bids);
            EXPECT_EQ(levels_of(book.asks), c.asks);
        }
    }
}

TEST(BitfinexArm, ExecutedTrade) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        BookState book;
        // A "te" payload is id, time, amount, price, whereas Trade puts the price before the
        // amount; swapping the two would store 0.25 as the price.
        const auto p = parse_timed(venue, market_fixture("bitfinex/trade_te.json"), book);
        EXPECT_FALSE(p.reply);
        // A negative amount is a taker sell.
        EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 64010, 0.25, false}}));
        expect_latency(book, p, 1'718'000'000'300);

        (void)parse_market_message(venue, boost::json::parse("[17470,\"te\",[1,1718000000400,0.5,64011]]"),
                                   book);
        // The second trade joins the first in the same book, so it is looked up at the back.
        EXPECT_EQ(trades_of(book).back(), (Trade{1'718'000'000'400, 64011, 0.5, true}));
    }
}

TEST(BitfinexArm, OtherMessagesChangeNothing) {
    for (const char* fixture :
         {"bitfinex/trade_tu.json", "bitfinex/heartbeat.json", "bitfinex/trades_snapshot.json"}) {
        SCOPED_TRACE(fixture);
        // A fresh book for each message keeps a change made by one from hiding behind another.
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::BitfinexSpot, market_fixture(fixture), book));
        expect_same_book(book, seeded_book());
    }
    // Besides event objects, these are arrays that stop short or carry the wrong type: a channel
    // id alone, "te" with an object or with nothing after it, and "cs" with a number. The element
    // count and types must be checked before anything is read by position.
    for (const char* text :
         {R"({"event":"info","version":2,"serverId":"5b73a436","platform":{"status":1}})",
          R"({"event":"subscribed","channel":"book","chanId":17082,"symbol":"tBTCUSD"})",
          R"({"event":"pong","ts":1718000000123,"cid":1234})", "[17082]",
          R"([17470,"te",{"amount":1,"price":64000}])", R"([17470,"te"])", R"([17082,"cs",-1234567])"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::BitfinexPerp, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
