/*
 * Checks how MEXC futures messages change a BookState: a full depth message replaces the levels, a
 * deal message adds trades, and the other channels tried here leave the book alone. Messages come
 * from fixture files or from JSON text in the test and go through the market parser. Each case
 * starts from a new book, so none sees levels or trades left by another.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(MexcArm, DepthFullIsASnapshot) {
    BookState book = seeded_book();
    EXPECT_FALSE(parse_market_message(VenueId::MexcUsdt, market_fixture("mexc/depth_full.json"), book));
    // A level is a price and a size, the price an integer scaled by 10^8: 3'913'650'000'000 is
    // 39136.5. The seeded levels must be gone from both sides.
    EXPECT_EQ(levels_of(book.bids), (Levels{{3'913'650'000'000, 45}, {3'913'700'000'000, 2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{3'914'650'000'000, 2896}, {3'914'700'000'000, 120}}));
}

TEST(MexcArm, DealsAsObjectOrList) {
    struct Case {
        const char* fixture;
        // Must not be empty: the time of its last trade is the one the latency check uses.
        std::vector<Trade> trades;
    };
    const Case cases[] = {
        {"mexc/deal.json", {{1'587'442'049'632, 6866.5, 2096, true}}},
        // "T" 2 is a sell; the text "1" reads as the number 1.
        {"mexc/deals.json", {{1'587'442'049'700, 6866.0, 15, false}, {1'587'442'049'710, 6866.5, 4, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        BookState book;
        const auto p = parse_timed(VenueId::MexcUsdt, market_fixture(c.fixture), book);
        EXPECT_EQ(trades_of(book), c.trades);
        expect_latency(book, p, c.trades.back().time_ms);
    }
}

TEST(MexcArm, TakerSideComesFromT) {
    struct Case {
        // Raw JSON pasted into the message, so inner quotes make the value a text.
        const char* side;
        bool is_buy;
    };
    // Only a value that reads as the number 1 is a buy; 2, null and other text all fall to sell.
    const Case cases[] = {{"1", true},       {R"("1")", true}, {"1.0", true},      {"2", false},
                          {R"("2")", false}, {"null", false},  {R"("buy")", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        const auto message = boost::json::parse(
            std::string(R"({"channel":"push.deal","data":{"p":1,"v":1,"t":1,"T":)") + c.side + "}}");
        BookState book;
        (void)parse_market_message(VenueId::MexcUsdt, message, book);
        // ASSERT leaves the whole test here, so trades[0] below is not read from an empty list.
        ASSERT_EQ(book.trades.size(), 1u);
        EXPECT_EQ(book.trades[0].is_buy != 0, c.is_buy);
    }
}

TEST(MexcArm, OtherChannelsChangeNothing) {
    for (const char* text :
         {R"({"channel":"push.depth","data":{"asks":[[1,1,1]],"bids":[]}})",
          R"({"channel":"pong","data":1587453241453})", R"({"channel":"rs.sub.depth.full","data":"success"})",
          R"({"channel":"push.ticker","data":{"lastPrice":1}})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::MexcUsdt, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
