/*
 * Passes Upbit stream messages to the market parser and checks what they do to a book. An
 * orderbook message replaces both sides, a trade message adds one trade, and other messages leave
 * the book as it was. Most tests start from a seeded book, so that stale levels or unwanted
 * changes show up.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(UpbitArm, OrderbookUnitsAreTheWholeBook) {
    BookState book = seeded_book();
    EXPECT_FALSE(parse_market_message(VenueId::UpbitKrw, market_fixture("upbit/orderbook.json"), book));
    // The comparison is of whole sides, so a seeded level that survived the message would fail it.
    EXPECT_EQ(levels_of(book.bids), (Levels{{9'199'900'000'000'000, 1.5}, {9'200'000'000'000'000, 0.12}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{9'200'100'000'000'000, 0.05}, {9'200'200'000'000'000, 0.3}}));
}

// Missing units, an object in place of the array and an empty array all act as a book with no
// levels, so the seeded ones must go.
TEST(UpbitArm, UnitsThatAreNoListEmptyTheBook) {
    for (const char* text : {R"({"type":"orderbook","code":"KRW-BTC"})",
                             R"({"type":"orderbook","orderbook_units":{"ask_price":1,"ask_size":1}})",
                             R"({"type":"orderbook","orderbook_units":[]})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        (void)parse_market_message(VenueId::UpbitKrw, boost::json::parse(text), book);
        EXPECT_TRUE(book.bids.empty());
        EXPECT_TRUE(book.asks.empty());
    }
}

TEST(UpbitArm, TradeIsTheMessageItself) {
    struct Case {
        const char* ask_bid;
        bool is_buy;
    };
    // Just the exact upper-case "BID" makes a buy; the lower-case form falls to the sell side.
    for (const auto& c : {Case{"BID", true}, Case{"ASK", false}, Case{"bid", false}}) {
        SCOPED_TRACE(c.ask_bid);
        auto message = market_fixture("upbit/trade.json");
        message.as_object()["ask_bid"] = c.ask_bid;
        BookState book;
        const auto p = parse_timed(VenueId::UpbitKrw, message, book);
        EXPECT_FALSE(p.reply);
        EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 92001000.0, 0.0016, c.is_buy}}));
        expect_latency(book, p, 1'718'000'000'300);
    }
}

// The last text is a trade wrapped in an array, which is ignored because the message has to be the
// object itself.
TEST(UpbitArm, OtherMessagesChangeNothing) {
    for (const char* text :
         {R"({"status":"UP"})", R"({"type":"ticker","code":"KRW-BTC","trade_price":92001000})",
          R"({"error":{"name":"INVALID_AUTH","message":"invalid"}})",
          R"([{"type":"trade","trade_price":1,"trade_volume":1}])"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::UpbitKrw, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
