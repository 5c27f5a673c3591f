/*
 * Feeds order book and trade messages for one venue through parse_market_message and checks what
 * they leave in a BookState. The topic picks book or trade handling, and the shape of the data
 * decides whether anything is applied. Tests that expect no effect start from a filled book, since
 * an empty one could not show a wrongful clear.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(ApexArm, SnapshotThenDelta) {
    // The seeded levels are missing from the lists expected below, so a snapshot must replace the
    // book and not merge into it.
    BookState book = seeded_book();
    EXPECT_FALSE(
        parse_market_message(VenueId::ApexUsdt, market_fixture("apex/orderbook_snapshot.json"), book));
    // Keys are prices times 100,000,000, so 64010.5 becomes 6'401'050'000'000; both sides read
    // back in ascending key order.
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'000'000'000, 1.5}, {6'401'050'000'000, 0.12}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'250'000'000, 2}}));

    // The delta needs the book the snapshot left. Bid 64010 disappears, bid 64009.5 arrives with
    // size 3, ask 64011 shrinks from 0.8 to 0.65, and the untouched levels stay.
    EXPECT_FALSE(parse_market_message(VenueId::ApexUsdt, market_fixture("apex/orderbook_delta.json"), book));
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'400'950'000'000, 3}, {6'401'050'000'000, 0.12}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.65}, {6'401'250'000'000, 2}}));
}

TEST(ApexArm, RecentTrades) {
    BookState book;
    const auto p = parse_timed(VenueId::ApexUsdt, market_fixture("apex/recently_trade.json"), book);
    EXPECT_FALSE(p.reply);
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 64011.0, 0.01, true},
                                                   {1'718'000'000'360, 64010.5, 0.25, false}}));
    // Latency is taken from the later trade, stamped 360, not from the one stamped 300; the clock
    // readings around the parse give its bounds.
    expect_latency(book, p, 1'718'000'000'360);
    EXPECT_TRUE(book.bids.empty());
}

// Only the start of the topic names the kind; the depth and symbol that follow are free.
TEST(ApexArm, TopicPrefixes) {
    struct Case {
        const char* topic;
        bool book;
        bool trade;
    };
    // Each prefix is tried bare, with a suffix and one letter short; "OrderBook200" shows that
    // case matters.
    const Case cases[] = {
        {"orderBook", true, false},     {"orderBook25.H.ETHUSDT", true, false},
        {"orderBoo", false, false},     {"OrderBook200.H.BTCUSDT", false, false},
        {"recentlyTrade", false, true}, {"recentlyTrade.H.ETHUSDT", false, true},
        {"recentlyTrad", false, false}, {"instrumentInfo.H.BTCUSDT", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        // The data serves both kinds: "b" for a book, list elements for trades.
        const std::string topic = c.topic;
        BookState book;
        (void)parse_market_message(VenueId::ApexUsdt,
                                   boost::json::parse(R"({"topic":")" + topic +
                                                      R"(","type":"snapshot","data":{"b":[["64000","1"]]}})"),
                                   book);
        EXPECT_EQ(book.bids.size(), c.book ? 1u : 0u);
        // A second book keeps the level set by the first parse out of the trade check.
        BookState traded;
        (void)parse_market_message(VenueId::ApexUsdt,
                                   boost::json::parse(R"({"topic":")" + topic +
                                                      R"(","data":[{"T":1,"p":"64000","v":"1","S":"Buy"}]})"),
                                   traded);
        EXPECT_EQ(traded.trades.size(), c.trade ? 1u : 0u);
    }
}

TEST(ApexArm, TradeElementThatIsNoObjectIsSkipped) {
    // The two bad elements come before the good one, so a parser that gave up at the first of them
    // would lose the trade.
    const auto message = boost::json::parse(
        R"({"topic":"recentlyTrade.H.BTCUSDT","data":[["64000","1"],7,{"T":1718000000400,"p":"64000","v":"1","S":"Sell"}]})");
    BookState book;
    (void)parse_market_message(VenueId::ApexUsdt, message, book);
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'400, 64000, 1, false}}));
}

// In order: a subscribe answer and a pong, both without a topic, trade data that is an object
// instead of a list, and a topic that is a number. None may touch the book or produce a reply.
TEST(ApexArm, OtherMessagesChangeNothing) {
    for (const char* text :
         {R"({"success":true,"ret_msg":"","conn_id":"abc","request":{"op":"subscribe"}})",
          R"({"op":"pong","args":["1718000000123"]})",
          R"({"topic":"recentlyTrade.H.BTCUSDT","data":{"T":1,"p":"1","v":"1","S":"Buy"}})",
          R"({"topic":7,"data":{"b":[["1","1"]]}})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::ApexUsdt, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
