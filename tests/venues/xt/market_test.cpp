/*
 * Runs XT depth and trade messages through parse_market_message for the futures and the spot
 * venue. The two share topics but name the trade's size and side differently, and several tests
 * pin down those differences. Messages that do not fit must leave the book as it was. Level prices
 * are integers scaled by 1e8; trade prices are plain numbers.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(XtArm, DepthIsASnapshot) {
    struct Case {
        VenueId venue;
        const char* fixture;
        Levels bids;
        Levels asks;
    };
    // 21602.9 times 1e8 is 2'160'290'000'000. Both sides are listed from the lowest price up, so
    // the best bid comes last and the best ask first.
    const Case cases[] = {
        {VenueId::XtUsdt,
         "xt/futures_depth.json",
         {{2'160'290'000'000, 5}, {2'160'320'000'000, 38}},
         {{2'160'330'000'000, 12}, {2'160'380'000'000, 40}}},
        {VenueId::XtSpot,
         "xt/spot_depth.json",
         {{2'099'990'000'000, 2}, {2'100'010'000'000, 0.5}},
         {{2'100'050'000'000, 1.25}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The book starts with levels of its own; any of them left after the message would mean a
        // merge instead of a replacement.
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(c.venue, market_fixture(c.fixture), book));
        EXPECT_EQ(levels_of(book.bids), c.bids);
        EXPECT_EQ(levels_of(book.asks), c.asks);
    }
}

TEST(XtArm, Trades) {
    struct Case {
        VenueId venue;
        const char* fixture;
        Trade trade;
    };
    // The values are time in milliseconds, price, size and whether the taker bought.
    const Case cases[] = {
        {VenueId::XtUsdt, "xt/futures_trade.json", {1'657'178'030'178, 21603.2, 38, true}},
        {VenueId::XtSpot, "xt/spot_trade.json", {1'655'992'403'617, 21000.1, 0.21, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        BookState book;
        const auto p = parse_timed(c.venue, market_fixture(c.fixture), book);
        EXPECT_EQ(trades_of(book), std::vector<Trade>{c.trade});
        expect_latency(book, p, c.trade.time_ms);
    }
}

TEST(XtArm, TakerSideRulesDifferByMarket) {
    struct Case {
        VenueId venue;
        const char* side_member;
        bool is_buy;
    };
    // The fallbacks are opposite. On futures just the exact text "BID" is a buy, so "bid" and null
    // become sells. On spot just the boolean true is a sell, so the text "true" and a missing "b"
    // become buys.
    const Case cases[] = {
        {VenueId::XtUsdt, R"("m":"BID")", true},  {VenueId::XtUsdt, R"("m":"ASK")", false},
        {VenueId::XtUsdt, R"("m":"bid")", false}, {VenueId::XtUsdt, R"("m":null)", false},
        {VenueId::XtSpot, R"("b":true)", false},  {VenueId::XtSpot, R"("b":false)", true},
        {VenueId::XtSpot, R"("b":"true")", true}, {VenueId::XtSpot, R"("x":0)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(stored_id(c.venue)) + " " + c.side_member);
        // Both size members are present with the same value, so one message serves either venue
        // and the side is all that varies.
        const auto message = boost::json::parse(
            std::string(R"({"topic":"trade","data":{"t":1,"p":"2","a":"3","q":"3",)") + c.side_member + "}}");
        BookState book;
        (void)parse_market_message(c.venue, message, book);
        EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1, 2, 3, c.is_buy}}));
    }
}

TEST(XtArm, SizeMemberDiffersByMarket) {
    // Futures sizes are "a", spot sizes "q": each venue ignores the other's member.
    const auto futures_only =
        boost::json::parse(R"({"topic":"trade","data":{"t":1,"p":"2","a":"3","m":"BID"}})");
    BookState spot;
    (void)parse_market_message(VenueId::XtSpot, futures_only, spot);
    // A trade without a readable size is dropped, not stored with size 0.
    EXPECT_TRUE(spot.trades.empty());
    const auto spot_only =
        boost::json::parse(R"({"topic":"trade","data":{"t":1,"p":"2","q":"3","b":false}})");
    BookState futures;
    (void)parse_market_message(VenueId::XtUsdt, spot_only, futures);
    EXPECT_TRUE(futures.trades.empty());
}

TEST(XtArm, OtherTopicsChangeNothing) {
    // Topics match exactly: "trades" is not "trade", and "depth_update" is ignored although its
    // levels are well formed. A "trade" whose data is an array is ignored too, as is a reply
    // without a topic.
    for (const char* text :
         {R"({"topic":"depth_update","data":{"b":[["1","1"]],"a":[]}})",
          R"({"topic":"trades","data":{"t":1,"p":"1","a":"1","m":"BID"}})",
          R"({"topic":"trade","data":[{"t":1,"p":"1","a":"1","m":"BID"}]})", R"({"id":"1","code":0})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::XtUsdt, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
