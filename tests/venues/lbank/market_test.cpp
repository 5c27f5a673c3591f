/*
 * Feeds LBank market messages to parse_market_message and checks both of its results: the reply
 * text it returns, if one is due, and the changes it makes to the book passed in. Pings give a
 * reply and leave the book alone, depth replaces the levels, and trades are appended with a side
 * and the local receive time.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(LbankArm, PingIsAnsweredWithActionFirst) {
    struct Case {
        const char* message;
        const char* reply;
    };
    // The ping value is echoed with its JSON type: a string stays quoted, 7 stays a number, and a
    // missing value becomes null. The position of the keys in the incoming message does not
    // matter.
    const Case cases[] = {
        {R"({"action":"ping","ping":"abc"})", R"({"action":"pong","pong":"abc"})"},
        {R"({"ping":7,"action":"ping"})", R"({"action":"pong","pong":7})"},
        {R"({"action":"ping"})", R"({"action":"pong","pong":null})"},
        // A ping is not examined further.
        {R"({"action":"ping","ping":"x","type":"depth","depth":{"bids":[[1,1]]}})",
         R"({"action":"pong","pong":"x"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        BookState book = seeded_book();
        EXPECT_EQ(parse_market_message(VenueId::LbankSpot, boost::json::parse(c.message), book), c.reply);
        expect_same_book(book, seeded_book());
    }
    BookState book;
    EXPECT_EQ(parse_market_message(VenueId::LbankSpot, market_fixture("lbank/ping.json"), book),
              R"({"action":"pong","pong":"0ca8f854-7ba7-4341-9d86-d3327e52804e"})");
}

TEST(LbankArm, DepthIsASnapshot) {
    BookState book = seeded_book();
    EXPECT_FALSE(parse_market_message(VenueId::LbankSpot, market_fixture("lbank/depth.json"), book));
    // Prices are integers scaled by 100'000'000, so 2'490'000 stands for 0.0249. The levels seeded
    // beforehand are gone, which shows a replacement and not a merge.
    EXPECT_EQ(levels_of(book.bids), (Levels{{2'490'000, 0.3}, {2'500'000, 5}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{2'520'000, 0.5833}, {2'530'000, 12}}));
}

TEST(LbankArm, TradeTakesTheReceiveTime) {
    BookState book;
    const auto p = parse_timed(VenueId::LbankSpot, market_fixture("lbank/trade.json"), book);
    const auto trades = trades_of(book);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].price, 12129);
    EXPECT_EQ(trades[0].size, 6.3607);
    EXPECT_FALSE(trades[0].is_buy);
    expect_receive_times(book, p);
    // The trade is stamped with the receive time, so there is no venue time to measure a delay
    // from and latency stays unset.
    EXPECT_FALSE(book.latency_ms);
}

TEST(LbankArm, BuyDirectionsStartWithBuy) {
    struct Case {
        const char* direction;
        bool is_buy;
    };
    // Each direction is raw JSON with its own quotes, so null can be spliced in as a real null.
    // The match is a case-sensitive prefix: buy_market counts as a buy, while bu is too short and
    // Buy has the wrong case.
    const Case cases[] = {{R"("buy")", true},  {R"("buy_market")", true}, {R"("bu")", false},
                          {R"("Buy")", false}, {R"("sell")", false},      {"null", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        const auto message =
            boost::json::parse(std::string(R"({"type":"trade","trade":{"price":1,"volume":1,"direction":)") +
                               c.direction + "}}");
        BookState book;
        (void)parse_market_message(VenueId::LbankSpot, message, book);
        // An unknown or null direction does not drop the trade; it is still stored, with is_buy
        // false.
        ASSERT_EQ(book.trades.size(), 1u);
        EXPECT_EQ(book.trades[0].is_buy != 0, c.is_buy);
    }
}

// A pong must not be answered in its turn, and candle or ticker messages must leave the seeded
// levels as they were.
TEST(LbankArm, OtherMessagesChangeNothing) {
    for (const char* text : {R"({"action":"pong","pong":"abc"})", R"({"type":"kbar","kbar":{"c":1}})",
                             R"({"type":"tick","tick":{"latest":1}})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::LbankSpot, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
