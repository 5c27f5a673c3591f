/*
 * Runs WhiteBIT depth and trade messages, from fixtures and inline JSON, through
 * parse_market_message and compares the BookState it fills. Most depth cases start from
 * seeded_book, so leftovers show whether a message replaced the book or was merged into it. Trade
 * cases start from an empty book and check times, sides and latency as well. Level prices are
 * integers scaled by 1e8, while trade prices stay plain numbers.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// Spot and futures take the same messages, so the fixture tests run once for each venue.
constexpr VenueId kVenues[] = {VenueId::WhitebitSpot, VenueId::WhitebitUsdt};

TEST(WhitebitArm, FullDepthThenUpdate) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(venue, market_fixture("whitebit/depth_full.json"), book));
        EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'000'000'000, 0.5}, {6'401'050'000'000, 1.2}}));
        EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'250'000'000, 2}}));

        // Applied to the book the full depth left behind: bid 64009 is added, ask 64011
        // disappears, and the levels the update does not mention stay.
        EXPECT_FALSE(parse_market_message(venue, market_fixture("whitebit/depth_update.json"), book));
        EXPECT_EQ(levels_of(book.bids),
                  (Levels{{6'400'900'000'000, 3}, {6'401'000'000'000, 0.5}, {6'401'050'000'000, 1.2}}));
        EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'250'000'000, 2}}));
    }
}

// Only the boolean true reloads the book; anything else, a missing flag included, is an update.
TEST(WhitebitArm, FirstParameterPicksTheMode) {
    struct Case {
        const char* params;
        Levels bids;
    };
    // The text "64000" times 1e8 gives 6'400'000'000'000.
    const Levels replaced{{6'400'000'000'000, 1}};
    // 9'900'000'000 is the seeded bid at 99; it survives only when the message is merged.
    const Levels updated{{9'900'000'000, 1.5}, {6'400'000'000'000, 1}};
    const Case cases[] = {
        {R"([true,{"bids":[["64000","1"]]},"BTC_USDT"])", replaced},
        {R"([false,{"bids":[["64000","1"]]},"BTC_USDT"])", updated},
        {R"(["true",{"bids":[["64000","1"]]},"BTC_USDT"])", updated},
        {R"([1,{"bids":[["64000","1"]]},"BTC_USDT"])", updated},
        {R"([null,{"bids":[["64000","1"]]}])", updated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        BookState book = seeded_book();
        (void)parse_market_message(
            VenueId::WhitebitUsdt,
            boost::json::parse(std::string(R"({"method":"depth_update","params":)") + c.params + "}"), book);
        EXPECT_EQ(levels_of(book.bids), c.bids);
    }
    // Without params at all nothing can be read, and an update of nothing changes nothing.
    BookState book = seeded_book();
    (void)parse_market_message(VenueId::WhitebitUsdt, boost::json::parse(R"({"method":"depth_update"})"),
                               book);
    expect_same_book(book, seeded_book());
}

TEST(WhitebitArm, TradesStampedInSeconds) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        BookState book;
        const auto p = parse_timed(venue, market_fixture("whitebit/trades.json"), book);
        EXPECT_FALSE(p.reply);
        EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'250, 64011, 0.05, true},
                                                       {1'718'000'000'500, 64010, 0.25, false}}));
        // The latency is expected from .500, the later of the two trade times, not from the first
        // row.
        expect_latency(book, p, 1'718'000'000'500);
    }
}

// Seconds become milliseconds by a float product; a fraction of a millisecond is cut off.
TEST(WhitebitArm, TradeTimeInSeconds) {
    struct Case {
        const char* time;
        std::int64_t time_ms;
    };
    // The time may be a number or a text. With 1700000000.2509 the product is 1700000000250.9,
    // which is cut to 250 where rounding would give 251. The .264 case guards against a product
    // that lands just under the whole millisecond.
    const Case cases[] = {
        {"1700000000.5", 1'700'000'000'500},
        {R"("1700000000.25")", 1'700'000'000'250},
        {"1580389614.264", 1'580'389'614'264},
        {"1700000000.2509", 1'700'000'000'250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        BookState book;
        (void)parse_market_message(
            VenueId::WhitebitSpot,
            boost::json::parse(std::string(R"({"method":"trades_update","params":["BTC_USDT",[{"time":)") +
                               c.time + R"(,"price":"1","amount":"1","type":"buy"}]]})"),
            book);
        // An ASSERT, because the next line reads element 0 and must not run on an empty list.
        ASSERT_EQ(book.trades.size(), 1u);
        EXPECT_EQ(book.trades[0].time_ms, c.time_ms);
    }
}

TEST(WhitebitArm, OtherMessagesChangeNothing) {
    // In turn: a subscription reply, a pong, trades whose list stands where the market name
    // belongs, a method that is not handled, and trade rows that are not objects.
    for (const char* text : {R"({"id":1,"result":{"status":"success"},"error":null})",
                             R"({"id":0,"result":"pong","error":null})",
                             R"({"method":"trades_update","params":[[{"time":1,"price":"1","amount":"1"}]]})",
                             R"({"method":"lastprice_update","params":["BTC_USDT","64010"]})",
                             R"({"method":"trades_update","params":["BTC_USDT",[["1","1"],null]]})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::WhitebitSpot, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
