/*
 * Feeds Lighter market messages to parse_market_message and checks what becomes of the book. The
 * type text selects the handling: a subscribed message replaces the levels, an update is merged
 * into them, and trades are appended with their time brought to milliseconds. Messages of other
 * kinds must leave the book as it was and give no reply.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(LighterArm, SubscribedThenUpdate) {
    BookState book = seeded_book();
    EXPECT_FALSE(parse_market_message(VenueId::LighterPerp,
                                      market_fixture("lighter/order_book_subscribed.json"), book));
    // Prices are integers scaled by 100'000'000, so 64010 is 6'401'000'000'000. The seeded levels
    // are gone after the first message.
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'000'000'000, 0.5}, {6'401'050'000'000, 1.2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'250'000'000, 2}}));

    EXPECT_FALSE(
        parse_market_message(VenueId::LighterPerp, market_fixture("lighter/order_book_update.json"), book));
    // The update works on the levels left by the previous message, so the order of the two calls
    // matters. Bid 64009 is added beside the two older bids, and ask 64011 disappears while
    // 64012.5 stays.
    EXPECT_EQ(levels_of(book.bids),
              (Levels{{6'400'900'000'000, 3}, {6'401'000'000'000, 0.5}, {6'401'050'000'000, 1.2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'250'000'000, 2}}));
}

TEST(LighterArm, TypeDecidesBookAndMode) {
    struct Case {
        const char* type;
        Levels bids;  // from a book {seeded 99, new 64000}
    };
    const Levels replaced{{6'400'000'000'000, 1}};
    const Levels updated{{9'900'000'000, 1.5}, {6'400'000'000'000, 1}};
    const Levels untouched{{9'900'000'000, 1.5}};
    // A type must end in order_book to touch the levels, so a missing first letter or a trailing
    // /1 disables it. The subscribed prefix then chooses replacement, which drops the seeded bid
    // at 99; the other matches keep it and add 64000.
    const Case cases[] = {
        {"subscribed/order_book", replaced},
        {"update/order_book", updated},
        {"order_book", updated},  // exactly ten bytes
        {"rder_book", untouched},
        {"subscribed/order_book/1", untouched},
        {"subscribed/trade", untouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        BookState book = seeded_book();
        (void)parse_market_message(
            VenueId::LighterPerp,
            boost::json::parse(
                std::string(R"({"order_book":{"bids":[{"price":"64000","size":"1"}]},"type":")") + c.type +
                R"("})"),
            book);
        EXPECT_EQ(levels_of(book.bids), c.bids);
    }
}

TEST(LighterArm, TradesInMillisecondsOrMicroseconds) {
    BookState book;
    const auto p = parse_timed(VenueId::LighterPerp, market_fixture("lighter/trades.json"), book);
    EXPECT_FALSE(p.reply);
    // A maker on the ask means the taker bought.
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 64011, 0.05, true},
                                                   {1'718'000'000'350, 64010.5, 0.25, false}}));
    // Latency is measured from the later of the two trade times, the one ending in 350.
    expect_latency(book, p, 1'718'000'000'350);
}

TEST(LighterArm, MicrosecondThreshold) {
    struct Case {
        const char* timestamp;
        std::int64_t time_ms;
    };
    // Values above 10'000'000'000'000 are taken as microseconds and divided by 1000, so the limit
    // itself stays as it is while one more becomes 10'000'000'000. The division cuts off the
    // remainder: a quoted time ending in 999 microseconds is not rounded up.
    const Case cases[] = {
        {"1700000000000123", 1'700'000'000'000},      {"9999999999999", 9'999'999'999'999},
        {"10000000000000", 10'000'000'000'000},       {"10000000000001", 10'000'000'000},
        {R"("1700000000000999")", 1'700'000'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timestamp);
        BookState book;
        (void)parse_market_message(
            VenueId::LighterPerp,
            boost::json::parse(
                std::string(R"({"type":"update/trade","trades":[{"price":"1","size":"1","timestamp":)") +
                c.timestamp + "}]}"),
            book);
        ASSERT_EQ(book.trades.size(), 1u);
        EXPECT_EQ(book.trades[0].time_ms, c.time_ms);
    }
}

TEST(LighterArm, OtherMessagesChangeNothing) {
    // The third message has a trade type but holds an object where an array is expected, so no
    // trade is stored. The ping here gets no reply.
    for (const char* text : {R"({"type":"connected","session_id":"8a3b"})",
                             R"({"type":"update/market_stats","market_stats":{"mark_price":"64010"}})",
                             R"({"type":"update/trade","trades":{"price":"1","size":"1","timestamp":1}})",
                             R"({"type":"ping"})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::LighterPerp, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
