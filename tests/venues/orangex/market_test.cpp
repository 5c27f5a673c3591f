/*
 * Feeds fixture files and inline messages to parse_market_message for the orangex venue and checks
 * what they leave in a BookState. Book levels are keyed by price times 10^8, so 64000 is
 * 6'400'000'000'000, while trades keep the plain price. The channel name and the shape of the data
 * decide whether a message touches the levels, the trades or nothing.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// The checks list whole sides, so a seeded level that outlived the snapshot would fail them.
TEST(OrangexArm, SnapshotThenChange) {
    BookState book = seeded_book();
    EXPECT_FALSE(
        parse_market_message(VenueId::OrangexUsdt, market_fixture("orangex/book_snapshot.json"), book));
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'000'000'000, 0.5}, {6'401'050'000'000, 1.2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6'401'100'000'000, 0.8}, {6'401'200'000'000, 2}}));

    EXPECT_FALSE(
        parse_market_message(VenueId::OrangexUsdt, market_fixture("orangex/book_change.json"), book));
    // The change merges into the snapshot: the bid at 64010 goes, 64010.5 moves from 1.2 to 1.5,
    // and an ask at 64013 joins the two already there.
    EXPECT_EQ(levels_of(book.bids), (Levels{{6'401'050'000'000, 1.5}}));
    EXPECT_EQ(levels_of(book.asks),
              (Levels{{6'401'100'000'000, 0.8}, {6'401'200'000'000, 2}, {6'401'300'000'000, 1}}));
}

// A "delete" removes the level whatever size it carries; every other action sets the size given.
TEST(OrangexArm, DeleteActionRemovesWhateverTheSize) {
    struct Case {
        const char* action;
        Levels bids;
    };
    const Case cases[] = {
        {"delete", {}},
        {"change", {{6'400'000'000'000, 7}}},
        {"new", {{6'400'000'000'000, 7}}},
        {"Delete", {{6'400'000'000'000, 7}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        BookState book;
        // The level starts at 3 and the message carries 7, so the outcomes can be told apart: gone
        // after "delete", 7 after the others. "Delete" falls among the others because case
        // matters.
        book.bids.set(6'400'000'000'000, 3);
        (void)parse_market_message(
            VenueId::OrangexUsdt,
            boost::json::parse(
                std::string(R"({"params":{"channel":"book.BTC-USDT-PERPETUAL.raw","data":{"type":"change",)"
                            R"("bids":[[")") +
                c.action + R"(","64000","7"]]}}})"),
            book);
        EXPECT_EQ(levels_of(book.bids), c.bids);
    }
}

TEST(OrangexArm, Trades) {
    BookState book;
    const auto p = parse_timed(VenueId::OrangexUsdt, market_fixture("orangex/trades.json"), book);
    EXPECT_FALSE(p.reply);
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'300, 64011, 0.1, true},
                                                   {1'718'000'000'350, 64010, 0.4, false}}));
    // The time expected is that of the later of the two trades.
    expect_latency(book, p, 1'718'000'000'350);
}

// The prefix includes its dot: "book." alone is enough, "book" is not.
TEST(OrangexArm, ChannelPrefixes) {
    struct Case {
        const char* channel;
        bool book;
        bool trade;
    };
    const Case cases[] = {
        {"book.", true, false},
        {"book.ETH-USDT-PERPETUAL.100ms", true, false},
        {"book", false, false},
        {"trades.", false, true},
        {"trades", false, false},
        {"trade.BTC-USDT-PERPETUAL.raw", false, false},
        {"ticker.BTC-USDT-PERPETUAL.raw", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        const std::string channel = c.channel;
        // Both payload shapes go to each channel, with a fresh book apiece, so a book channel is
        // also shown to ignore trade rows and the reverse.
        BookState book;
        (void)parse_market_message(
            VenueId::OrangexUsdt,
            boost::json::parse(R"({"params":{"channel":")" + channel +
                               R"(","data":{"type":"snapshot","bids":[["new","64000","1"]]}}})"),
            book);
        EXPECT_EQ(book.bids.size(), c.book ? 1u : 0u);
        BookState traded;
        (void)parse_market_message(
            VenueId::OrangexUsdt,
            boost::json::parse(
                R"({"params":{"channel":")" + channel +
                R"(","data":[{"timestamp":1,"price":"64000","amount":"1","direction":"buy"}]}})"),
            traded);
        EXPECT_EQ(traded.trades.size(), c.trade ? 1u : 0u);
    }
}

// The messages are an acknowledgement that names channels, a pong, trade data that is an object
// instead of an array, and a book message without params. The last is an empty snapshot, so the
// book is seeded to have something to lose if it were applied.
TEST(OrangexArm, OtherMessagesChangeNothing) {
    for (
        const char* text :
        {R"({"id":1,"jsonrpc":"2.0","result":["book.BTC-USDT-PERPETUAL.raw","trades.BTC-USDT-PERPETUAL.raw"]})",
         R"({"id":9,"jsonrpc":"2.0","result":"pong"})",
         R"({"params":{"channel":"trades.BTC-USDT-PERPETUAL.raw","data":{"price":"1","amount":"1"}}})",
         R"({"channel":"book.BTC-USDT-PERPETUAL.raw","data":{"type":"snapshot","bids":[]}})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::OrangexUsdt, boost::json::parse(text), book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
