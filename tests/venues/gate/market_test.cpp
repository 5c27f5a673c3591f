/*
 * Parses Gate's order book and trade messages into a BookState and compares the levels and trades
 * it then holds. Messages come from fixture files, some with the event changed in place to show
 * which events are acted on. Books are often seeded first, so that a replaced book can be told
 * from a merged one and an ignored message from one that cleared the book. Futures and spot differ
 * in how a trade states its size and side, and the venue passed to the parser decides which way is
 * used.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// Levels are listed by rising price on both sides, so the best bid is the last entry and the best
// ask the first.
const Levels kFuturesBids{{9'690'000'000, 300}, {9'700'000'000, 5101}};
const Levels kFuturesAsks{{9'710'000'000, 2245}, {9'720'000'000, 100}};

TEST(GateArm, OrderBookAllAndUpdateBothReplaceTheBook) {
    struct Case {
        VenueId venue;
        const char* fixture;
        Levels bids;
        Levels asks;
    };
    const Case cases[] = {
        {VenueId::GateUsdt, "gate/futures_order_book.json", kFuturesBids, kFuturesAsks},
        {VenueId::GateSpot,
         "gate/spot_order_book_update.json",
         {{1'907'907'000'000, 0.7341}, {1'907'955'000'000, 0.0195}},
         {{1'908'024'000'000, 0.1638}, {1'908'091'000'000, 0.1366}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Starts with levels already in the book; if the parser merged instead of replacing, they
        // would show up in the comparisons.
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(c.venue, market_fixture(c.fixture), book));
        EXPECT_EQ(levels_of(book.bids), c.bids);
        EXPECT_EQ(levels_of(book.asks), c.asks);
    }
    // "update" replaces as "all" does: levels of an earlier book do not survive it.
    auto update = market_fixture("gate/futures_order_book.json");
    update.as_object()["event"] = "update";
    // One book takes both messages. The spot message leaves levels at quite different prices,
    // which must all be gone after the futures update.
    BookState book;
    (void)parse_market_message(VenueId::GateUsdt, market_fixture("gate/spot_order_book_update.json"), book);
    (void)parse_market_message(VenueId::GateUsdt, update, book);
    EXPECT_EQ(levels_of(book.bids), kFuturesBids);
    EXPECT_EQ(levels_of(book.asks), kFuturesAsks);
}

// The event is matched by case, so "All" is ignored just as "subscribe" or an empty event is. The
// message still carries full book data, so the event alone is what stops it.
TEST(GateArm, OrderBookWithOtherEventChangesNothing) {
    for (const char* event : {"subscribe", "unsubscribe", "All", ""}) {
        SCOPED_TRACE(event);
        auto message = market_fixture("gate/futures_order_book.json");
        message.as_object()["event"] = event;
        BookState book = seeded_book();
        (void)parse_market_message(VenueId::GateUsdt, message, book);
        expect_same_book(book, seeded_book());
    }
}

TEST(GateArm, Trades) {
    struct Case {
        VenueId venue;
        const char* fixture;
        std::vector<Trade> trades;
    };
    const Case cases[] = {
        // Futures sign the size by side: -3 is a sell of 3.
        {VenueId::GateUsdt,
         "gate/futures_trades.json",
         {{1'545'136'464'123, 96.4, 3, false}, {1'545'136'464'200, 96.5, 8, true}}},
        // Spot sends one trade as an object, its time with a fraction of a millisecond.
        {VenueId::GateSpot, "gate/spot_trades.json", {{1'606'292'218'213, 0.4705, 16.47, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue);
        BookState book;
        const auto p = parse_timed(c.venue, market_fixture(c.fixture), book);
        EXPECT_EQ(trades_of(book), c.trades);
        // The latency is expected to be counted from the last trade of the message, which matters
        // for futures, where one message holds two trades.
        expect_latency(book, p, c.trades.back().time_ms);
    }
}

// The two readings disagree on purpose: size -2 is a sell of 2, while amount 5 with side "buy" is
// a buy of 5. The channel says futures in both runs, so the result depends on the venue argument
// and not on the message.
TEST(GateArm, TradeFieldsDependOnTheVenue) {
    // The same message read by each venue: futures take the signed "size", spot "amount" and "side".
    const auto message =
        boost::json::parse(R"({"channel":"futures.trades","event":"update","result":[)"
                           R"({"create_time_ms":1000,"price":"10","size":-2,"amount":"5","side":"buy"}]})");
    BookState futures;
    (void)parse_market_message(VenueId::GateUsdt, message, futures);
    EXPECT_EQ(trades_of(futures), (std::vector<Trade>{{1000, 10, 2, false}}));
    // A fresh book, so the trade from the futures reading cannot show up in this one.
    BookState spot;
    (void)parse_market_message(VenueId::GateSpot, message, spot);
    EXPECT_EQ(trades_of(spot), (std::vector<Trade>{{1000, 10, 5, true}}));
}

// The trades stay in the message and only the event changes, so reading them without checking the
// event would alter the seeded book.
TEST(GateArm, TradesNeedTheUpdateEvent) {
    auto message = market_fixture("gate/futures_trades.json");
    message.as_object()["event"] = "subscribe";
    BookState book = seeded_book();
    (void)parse_market_message(VenueId::GateUsdt, message, book);
    expect_same_book(book, seeded_book());
}

}  // namespace
}  // namespace dudovevo::testing
