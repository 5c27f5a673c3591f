/*
 * Feeds HTX messages to parse_market_message and checks both its return value, a reply to send
 * back, and the BookState. A ping yields a reply and leaves the book alone; depth and trade
 * messages fill the book. Most cases run for the spot and the linear venue, which must read these
 * messages alike. The channel name decides how a message is read, not the members it happens to
 * hold.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

constexpr VenueId kVenues[] = {VenueId::HtxSpot, VenueId::HtxLinear};

// The value is returned as it came, whatever its JSON type, so a text stays a text and null stays
// null. Only the order of members inside an object may differ, as the row with "b" before "a"
// shows.
TEST(HtxArm, PingIsAnsweredWithItsOwnValue) {
    struct Case {
        const char* message;
        const char* reply;
    };
    const Case cases[] = {
        {R"({"ping":1492420473027})", R"({"pong":1492420473027})"},
        {R"({"ping":123})", R"({"pong":123})"},
        {R"({"ping":"abc"})", R"({"pong":"abc"})"},
        {R"({"ping":null})", R"({"pong":null})"},
        {R"({"ping":{"b":1,"a":[2]}})", R"({"pong":{"a":[2],"b":1}})"},
        // A ping is not examined further, whatever else the message holds.
        {R"({"ping":5,"ch":"market.btcusdt.depth.step0","tick":{"bids":[[1,1]]}})", R"({"pong":5})"},
    };
    for (const VenueId venue : kVenues) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(stored_id(venue)) + " " + c.message);
            BookState book = seeded_book();
            EXPECT_EQ(parse_market_message(venue, boost::json::parse(c.message), book), c.reply);
            // The last row also holds a depth channel with a bid, which must not reach the book.
            expect_same_book(book, seeded_book());
        }
    }
    BookState book;
    EXPECT_EQ(parse_market_message(VenueId::HtxSpot, market_fixture("htx/ping.json"), book),
              R"({"pong":1492420473027})");
}

TEST(HtxArm, DepthIsASnapshot) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(venue, market_fixture("htx/depth_step0.json"), book));
        // Prices are scaled by 10^8: 52689.01 becomes 5'268'901'000'000. The seeded levels must be
        // gone.
        EXPECT_EQ(levels_of(book.bids),
                  (Levels{{5'268'901'000'000, 1.5}, {5'269'068'000'000, 0.2}, {5'269'069'000'000, 0.36281}}));
        EXPECT_EQ(levels_of(book.asks), (Levels{{5'269'070'000'000, 2.7}, {5'269'100'000'000, 0.01}}));
    }
}

TEST(HtxArm, TradeDetail) {
    for (const VenueId venue : kVenues) {
        SCOPED_TRACE(venue);
        BookState book;
        const auto p = parse_timed(venue, market_fixture("htx/trade_detail.json"), book);
        EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'630'994'963'173, 52648.62, 0.006754, true},
                                                       {1'630'994'963'174, 52648.61, 0.5, false}}));
        // One message holds two trades, and the latency is measured from the later one, stamped
        // 174 and not 173.
        expect_latency(book, p, 1'630'994'963'174);
    }
}

// The channel name fits both kinds. Depth wins, so the bid at 10 is stored as 1'000'000'000 and
// the trade in "data" is ignored.
TEST(HtxArm, DepthChannelIsTestedBeforeTrades) {
    const auto message =
        boost::json::parse(R"({"ch":"market.btcusdt.depth.trade.detail","tick":{"bids":[[10,1]],"asks":[],)"
                           R"("data":[{"ts":1,"price":10,"amount":1,"direction":"buy"}]}})");
    BookState book;
    (void)parse_market_message(VenueId::HtxSpot, message, book);
    EXPECT_EQ(levels_of(book.bids), (Levels{{1'000'000'000, 1}}));
    EXPECT_TRUE(book.trades.empty());
}

// The kline and bbo messages hold members that a depth or trade reader would accept, and the
// subscription reply names a depth channel under "subbed" instead of "ch". None of them may touch
// the book.
TEST(HtxArm, OtherMessagesChangeNothing) {
    for (const char* text :
         {R"({"ch":"market.btcusdt.kline.1min","tick":{"bids":[[1,1]]}})",
          R"({"id":"1","status":"ok","subbed":"market.btcusdt.depth.step0","ts":1})",
          R"({"ch":"market.btcusdt.bbo","tick":{"data":[{"price":1,"amount":1,"ts":1}]}})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::HtxLinear, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
