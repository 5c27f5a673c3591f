/*
 * Checks how market messages of the cdc venues change a BookState and when they call for an
 * answer. parse_market_message applies a message to the book and returns the text to send back, or
 * nothing. Heartbeats are the messages here that need a reply; book and trade messages only alter
 * the book, and the rest must leave it alone.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

constexpr VenueId kVenues[] = {VenueId::CdcPerp, VenueId::CdcSpot};

TEST(CdcArm, HeartbeatIsAnsweredWithItsId) {
    struct Case {
        const char* message;
        const char* reply;
    };
    // The id is sent back in the form it came: a number stays bare, a text stays quoted, and a
    // missing id becomes null.
    const Case cases[] = {
        {R"({"id":1718000000123,"method":"public/heartbeat","code":0})",
         R"({"id":1718000000123,"method":"public/respond-heartbeat"})"},
        {R"({"id":"abc","method":"public/heartbeat"})",
         R"({"id":"abc","method":"public/respond-heartbeat"})"},
        {R"({"method":"public/heartbeat"})", R"({"id":null,"method":"public/respond-heartbeat"})"},
        // A heartbeat is not examined further.
        {R"({"id":7,"method":"public/heartbeat","result":{"channel":"book","data":[{"bids":[]}]}})",
         R"({"id":7,"method":"public/respond-heartbeat"})"},
    };
    for (const VenueId venue : kVenues) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(stored_id(venue)) + " " + c.message);
            BookState book = seeded_book();
            EXPECT_EQ(parse_market_message(venue, boost::json::parse(c.message), book), c.reply);
            // The last case carries book data beside the heartbeat method, and the book must still
            // equal a fresh seed.
            expect_same_book(book, seeded_book());
        }
    }
    BookState book;
    EXPECT_EQ(parse_market_message(VenueId::CdcPerp, market_fixture("cdc/heartbeat.json"), book),
              R"({"id":1718000000123,"method":"public/respond-heartbeat"})");
}

TEST(CdcArm, BookThenBookUpdate) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        // Starting from a seeded book shows that the snapshot replaces what was there: the
        // comparisons below cover all levels, so a leftover one would fail them.
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(venue, market_fixture("cdc/book.json"), book));
        EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'000'000'000, 0.5}, {6'401'050'000'000, 1.2}}));
        EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'250'000'000, 2}}));

        EXPECT_FALSE(parse_market_message(venue, market_fixture("cdc/book_update.json"), book));
        // The update works on the snapshot just applied. The bid at 6'401'000'000'000 is gone, the
        // lower ask drops from 0.8 to 0.65, and the other two levels stay as they were.
        EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'050'000'000, 1.2}}));
        EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.65}, {6'401'250'000'000, 2}}));
    }
}

TEST(CdcArm, Trades) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        BookState book;
        const auto p = parse_timed(venue, market_fixture("cdc/trade.json"), book);
        EXPECT_FALSE(p.reply);
        EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 64011, 0.05, true},
                                                       {1'718'000'000'350, 64010.5, 0.25, false}}));
        // Of the two trade times, ending in 300 and 350, the later one is expected for the
        // latency.
        expect_latency(book, p, 1'718'000'000'350);
    }
}

TEST(CdcArm, OtherMessagesChangeNothing) {
    // Each text misses a readable message by a little: a method with one letter too many, an
    // unhandled channel, trade data that is an object instead of an array, trade rows that aren't
    // objects, or a channel outside result.
    for (const char* text :
         {R"({"id":1,"method":"subscribe","code":0})", R"({"method":"public/heartbeats","id":1})",
          R"({"result":{"channel":"ticker","data":[{"a":"64010"}]}})",
          R"({"result":{"channel":"trade","data":{"t":1,"p":"1","q":"1","s":"BUY"}}})",
          R"({"result":{"channel":"trade","data":[["64000","1"],"BUY"]}})",
          R"({"channel":"book","data":[{"bids":[["1","1"]]}]})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::CdcSpot, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
