/*
 * Feeds Phemex market messages to parse_market_message and checks what they do to a BookState.
 * Prices in the book are integers scaled by 10^8, so "64000" becomes 6'400'000'000'000. A message
 * of type snapshot replaces the levels, while other book messages merge into them. Most tests
 * start from a seeded book, so that both lost and wrongly kept data show up.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

TEST(PhemexArm, SnapshotThenIncremental) {
    // Starting from a filled book proves that the snapshot drops the old levels and does not
    // merely add its own.
    BookState book = seeded_book();
    EXPECT_FALSE(
        parse_market_message(VenueId::PhemexUsdt, market_fixture("phemex/orderbook_snapshot.json"), book));
    EXPECT_EQ(levels_of(book.bids),
              (Levels{{6'401'000'000'000, 3}, {6'401'180'000'000, 0.4}, {6'401'240'000'000, 2.118}}));
    EXPECT_EQ(levels_of(book.asks),
              (Levels{{6'401'250'000'000, 0.352}, {6'401'310'000'000, 1.2}, {6'401'500'000'000, 0.05}}));

    EXPECT_FALSE(
        parse_market_message(VenueId::PhemexUsdt, market_fixture("phemex/orderbook_incremental.json"), book));
    // The incremental message continues from the snapshot: the bid at 64011.8 goes from 0.4 to
    // 1.1, the ask at 64012.5 disappears, one at 64014 is added, and the other levels stay.
    EXPECT_EQ(levels_of(book.bids),
              (Levels{{6'401'000'000'000, 3}, {6'401'180'000'000, 1.1}, {6'401'240'000'000, 2.118}}));
    EXPECT_EQ(levels_of(book.asks),
              (Levels{{6'401'310'000'000, 1.2}, {6'401'400'000'000, 0.8}, {6'401'500'000'000, 0.05}}));
    EXPECT_EQ(book.trades.size(), 1u);  // the seeded one
}

TEST(PhemexArm, TradesAreArraysStampedInNanoseconds) {
    BookState book;
    const auto p = parse_timed(VenueId::PhemexUsdt, market_fixture("phemex/trades.json"), book);
    EXPECT_FALSE(p.reply);
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 64012.5, 0.01, true},
                                                   {1'718'000'000'350, 64012.4, 0.25, false}}));
    // The time handed over is that of the newer of the two trades.
    expect_latency(book, p, 1'718'000'000'350);
}

TEST(PhemexArm, TradeThatIsNoArrayIsSkipped) {
    // The first two elements are an object and a bare string; they must not stop the valid third
    // one from being read. Its stamp 1718000000400000000 ns is divided by 10^6 to give
    // 1'718'000'000'400 ms.
    const auto message = boost::json::parse(
        R"({"trades_p":[{"price":"1","size":"1"},"Buy",[1718000000400000000,"Buy","64000","1"]],"type":"incremental"})");
    BookState book;
    (void)parse_market_message(VenueId::PhemexUsdt, message, book);
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'400, 64000, 1, true}}));
}

// The book member wins wherever it appears, whatever it holds; its "type" alone picks the mode.
TEST(PhemexArm, OrderbookMemberComesBeforeTrades) {
    struct Case {
        const char* message;
        Levels bids;
        std::size_t trades;
    };
    // The seeded book holds one trade, so a count of 1 shows that trades_p was not read; reading
    // it would give 2. A null book with type snapshot empties the bids, while without a type the
    // seeded bid of 1.5 at 99 stays.
    const Case cases[] = {
        {R"({"orderbook_p":{"bids":[["64000","1"]]},"trades_p":[[1,"Buy","1","1"]],"type":"snapshot"})",
         {{6'400'000'000'000, 1}},
         1},
        {R"({"orderbook_p":null,"trades_p":[[1,"Buy","1","1"]],"type":"snapshot"})", {}, 1},
        {R"({"orderbook_p":null,"trades_p":[[1,"Buy","1","1"]]})", {{9'900'000'000, 1.5}}, 1},
        {R"({"orderbook_p":{"bids":[["64000","1"]]}})", {{9'900'000'000, 1.5}, {6'400'000'000'000, 1}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        BookState book = seeded_book();
        (void)parse_market_message(VenueId::PhemexUsdt, boost::json::parse(c.message), book);
        EXPECT_EQ(levels_of(book.bids), c.bids);
        EXPECT_EQ(book.trades.size(), c.trades);
    }
}

TEST(PhemexArm, OtherMessagesChangeNothing) {
    // Near misses: a subscription reply, trades_p as an object, the members `trades` and `book`
    // without the _p suffix, and a top-level array. None may touch the book or ask for an answer
    // to be sent.
    for (const char* text : {R"({"error":null,"id":1,"result":{"status":"success"}})",
                             R"({"trades_p":{"price":"1"},"type":"snapshot"})",
                             R"({"trades":[[1718000000300000000,"Buy",640125000,1000000]]})",
                             R"({"book":{"bids":[[640000000,1]]},"type":"snapshot"})", R"([1,2,3])"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::PhemexUsdt, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
