/*
 * Checks how Hyperliquid market messages change a book, for the futures and spot ids alike. Tests
 * about levels start from a seeded book, so that leftovers of the old state would show, and the
 * trade test starts from an empty one.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// The spot ids speak the same protocol with "@<index>" coins.
constexpr VenueId kVenues[] = {VenueId::Hyperliquid, VenueId::HlSpot};

TEST(HyperliquidArm, L2BookIsASnapshot) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(venue, market_fixture("hyperliquid/l2book.json"), book));
        // Prices are held as integers scaled by 10^8, so 64009 becomes 6'400'900'000'000; sizes
        // stay as plain numbers.
        EXPECT_EQ(levels_of(book.bids), (Levels{{6'400'900'000'000, 0.5}, {6'401'000'000'000, 1.2}}));
        EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'200'000'000, 2}}));
    }
}

TEST(HyperliquidArm, Trades) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        BookState book;
        const auto p = parse_timed(venue, market_fixture("hyperliquid/trades.json"), book);
        EXPECT_FALSE(p.reply);
        EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 64011, 0.05, true},
                                                       {1'718'000'000'350, 64010, 0.25, false}}));
        // Latency is measured from the later of the two trades, the one ending in 350.
        expect_latency(book, p, 1'718'000'000'350);
    }
}

TEST(HyperliquidArm, BookWithOneSideOnly) {
    // A snapshot replaces both sides. With just one list of levels the bids are set and the seeded
    // asks must vanish, not stay behind.
    BookState book = seeded_book();
    (void)parse_market_message(
        VenueId::Hyperliquid,
        boost::json::parse(R"({"channel":"l2Book","data":{"levels":[[{"px":"64000","sz":"1","n":1}]]}})"),
        book);
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'400'000'000'000, 1}}));
    EXPECT_TRUE(book.asks.empty());
}

// Covers other channels as well as trades in a wrong shape: an object in place of the array, and
// elements that are not objects.
TEST(HyperliquidArm, OtherMessagesChangeNothing) {
    for (
        const char* text :
        {R"({"channel":"subscriptionResponse","data":{"method":"subscribe","subscription":{"type":"l2Book","coin":"BTC"}}})",
         R"({"channel":"pong"})",
         R"({"channel":"activeAssetCtx","data":{"coin":"BTC","ctx":{"markPx":"64010"}}})",
         R"({"channel":"trades","data":{"px":"1","sz":"1","side":"B","time":1}})",
         R"({"channel":"trades","data":[["64000","1"],null]})"}) {
        SCOPED_TRACE(text);
        for (const VenueId venue : kVenues) {
            // A fresh seeded book for each venue keeps a change made by one from hiding in the
            // next comparison.
            BookState book = seeded_book();
            EXPECT_FALSE(parse_market_message(venue, boost::json::parse(text), book));
            expect_same_book(book, seeded_book());
        }
    }
}

}  // namespace
}  // namespace dudovevo::testing
