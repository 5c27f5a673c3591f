/*
 * Feeds Bitunix market messages to parse_market_message over a seeded book and checks what the
 * book holds afterwards. Depth replaces both sides, trades are added behind the seeded one, and a
 * message on another channel must leave the book as it was.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(BitunixArm, DepthBook15IsASnapshot) {
    BookState book = seeded_book();
    EXPECT_FALSE(
        parse_market_message(VenueId::BitunixUsdt, market_fixture("bitunix/depth_book15.json"), book));
    // Keys are prices times 10^8: 9'699'900'000'000 is 96999 and 9'700'010'000'000 is 97000.1. The
    // whole side is compared, so a leftover seeded level would fail too.
    EXPECT_EQ(levels_of(book.bids), (Levels{{9'699'900'000'000, 3}, {9'700'010'000'000, 1.2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{9'700'050'000'000, 0.4}, {9'700'100'000'000, 2.5}}));
}

TEST(BitunixArm, TradesTakeTheReceiveTime) {
    BookState book = seeded_book();
    const auto p = parse_timed(VenueId::BitunixUsdt, market_fixture("bitunix/trade.json"), book);
    const auto trades = trades_of(book);
    // Entry 0 comes from the seeded book, so the message's two trades start at index 1.
    ASSERT_EQ(trades.size(), 3u);
    EXPECT_EQ(trades[1].price, 97000.5);
    EXPECT_EQ(trades[1].size, 0.004);
    EXPECT_TRUE(trades[1].is_buy);
    EXPECT_EQ(trades[2].price, 97000.1);
    EXPECT_EQ(trades[2].size, 0.1);
    EXPECT_FALSE(trades[2].is_buy);
    for (std::size_t i = 1; i < trades.size(); ++i) {
        // The stamp is clock time, so only a range can be checked.
        EXPECT_GE(trades[i].time_ms, p.before);
        EXPECT_LE(trades[i].time_ms, p.after);
    }
    EXPECT_EQ(book.latency_ms, 42);  // as seeded
}

TEST(BitunixArm, OtherChannelsChangeNothing) {
    for (const char* text : {R"({"ch":"depth_book5","data":{"b":[["1","1"]],"a":[]}})",
                             R"({"ch":"trades","data":[{"p":"1","v":"1","s":"buy"}]})",
                             R"({"op":"ping","pong":1732519687,"ping":1732519690})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::BitunixUsdt, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
