/*
 * Feeds Grvt stream messages to parse_market_message and compares the BookState left behind. The
 * snapshot and the ignored messages start from seeded_book, so old levels that survive, or content
 * that changes, show up as a difference. The trade tests start from an empty book, which makes the
 * parsed trade the only one in it.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(GrvtArm, BookIsASnapshot) {
    BookState book = seeded_book();
    EXPECT_FALSE(parse_market_message(VenueId::GrvtPerp, market_fixture("grvt/book_snapshot.json"), book));
    // Level prices are integers scaled by 10^8, so 64010.1 is held as 6'401'010'000'000; sizes
    // stay unscaled.
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'010'000'000, 0.3}, {6'401'050'000'000, 1.2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'250'000'000, 4}}));
    EXPECT_EQ(book.trades.size(), 1u);  // the seeded one
}

TEST(GrvtArm, TradeStampedInNanoseconds) {
    BookState book;
    const auto p = parse_timed(VenueId::GrvtPerp, market_fixture("grvt/trade.json"), book);
    EXPECT_FALSE(p.reply);
    // The stored time is in milliseconds, and a trade keeps its plain price, unlike a book level.
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 64011, 0.05, true}}));
    expect_latency(book, p, 1'718'000'000'300);
}

TEST(GrvtArm, TakerSide) {
    struct Case {
        const char* taker;
        bool is_buy;
    };
    // Only the JSON boolean true marks a buy; the text "true" and the number 1 read as a sell.
    const Case cases[] = {
        {"true", true}, {"false", false}, {R"("true")", false}, {"1", false}, {"null", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taker);
        BookState book;
        (void)parse_market_message(
            VenueId::GrvtPerp,
            boost::json::parse(
                std::string(R"({"stream":"v1.trade","feed":{"event_time":"1","price":"1","size":"1",)"
                            R"("is_taker_buyer":)") +
                c.taker + "}}"),
            book);
        ASSERT_EQ(book.trades.size(), 1u);
        EXPECT_EQ(book.trades[0].is_buy != 0, c.is_buy);
    }
}

// Each text misses by one trait: another book stream, a feed that is an array, another stream
// name, or a subscription reply that names the book stream only inside its result.
TEST(GrvtArm, OtherMessagesChangeNothing) {
    for (const char* text :
         {R"({"stream":"v1.book.d","feed":{"bids":[{"price":"1","size":"1"}]}})",
          R"({"stream":"v1.trade","feed":[{"event_time":"1","price":"1","size":"1"}]})",
          R"({"stream":"v1.ticker.s","feed":{"mark_price":"64010"}})",
          R"({"jsonrpc":"2.0","result":{"stream":"v1.book.s","subs":["BTC_USDT_Perp@500-50"]},"id":1})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::GrvtPerp, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
