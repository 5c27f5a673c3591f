/*
 * Checks the book and trade messages of OKX, Bitget and BloFin together, as one set of cases with
 * a venue in each. Fixture or inline JSON goes through the market parser into a BookState, which
 * is then compared level by level or trade by trade. Book messages run as a snapshot followed by
 * an update on the same book, so the second result depends on the first. The remaining tests cover
 * a missing action, malformed trade elements and channel names that must not match.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// One venue's snapshot and update fixtures with the whole book side expected after each, not just
// the changed levels. Levels run from low to high price on both sides, so the best bid is last and
// the best ask first.
struct BookCase {
    VenueId venue;
    const char* snapshot;
    const char* update;
    Levels bids_after_snapshot;
    Levels asks_after_snapshot;
    Levels bids_after_update;
    Levels asks_after_update;
};

// Prices are integers scaled by 10^8: 6'401'250'000'000 is 64012.5. In the OKX update the bid at
// 64011 goes from 25 to 20, the ask at 64012.5 disappears and one at 64015 is added, while
// untouched levels stay. So an update sets a level's size outright and does not add to it.
TEST(OkxBitgetBlofinArms, SnapshotThenUpdate) {
    const Levels okx_bids{{6'401'100'000'000, 25}, {6'401'240'000'000, 3}};
    const Levels okx_asks{{6'401'250'000'000, 12}, {6'401'300'000'000, 0.5}, {6'401'410'000'000, 7}};
    const Levels okx_bids_next{{6'401'100'000'000, 20}, {6'401'240'000'000, 3}};
    const Levels okx_asks_next{{6'401'300'000'000, 0.5}, {6'401'410'000'000, 7}, {6'401'500'000'000, 4}};
    const Levels bitget_bids{{2'699'950'000'000, 1.46}, {2'700'000'000'000, 2.71}};
    const Levels bitget_asks{{2'700'050'000'000, 8.76}, {2'700'100'000'000, 0.4}};
    const Levels bitget_bids_next{{2'699'950'000'000, 1.46}, {2'700'000'000'000, 3.1}};
    const Levels bitget_asks_next{{2'700'100'000'000, 0.4}, {2'700'200'000'000, 1.25}};
    // Swap and spot of one venue share fixtures and expectations, so a change to how either is
    // read breaks its own row.
    const BookCase cases[] = {
        {VenueId::OkxSwap, "okx/books_snapshot.json", "okx/books_update.json", okx_bids, okx_asks,
         okx_bids_next, okx_asks_next},
        {VenueId::OkxSpot, "okx/books_snapshot.json", "okx/books_update.json", okx_bids, okx_asks,
         okx_bids_next, okx_asks_next},
        {VenueId::BitgetUsdt, "bitget/books_snapshot.json", "bitget/books_update.json", bitget_bids,
         bitget_asks, bitget_bids_next, bitget_asks_next},
        {VenueId::BitgetSpot, "bitget/books_snapshot.json", "bitget/books_update.json", bitget_bids,
         bitget_asks, bitget_bids_next, bitget_asks_next},
        {VenueId::BlofinUsdt,
         "blofin/books_snapshot.json",
         "blofin/books_update.json",
         {{182'480'000'000, 20}, {182'500'000'000, 5}},
         {{182'510'000'000, 8}, {182'520'000'000, 3.5}, {182'540'000'000, 12}},
         {{182'480'000'000, 20}, {182'500'000'000, 6.5}},
         {{182'510'000'000, 8}, {182'530'000'000, 1}, {182'540'000'000, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue);
        // Starting from seeded levels shows that a snapshot clears the old book; an empty one
        // would pass even if it only merged.
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(c.venue, market_fixture(c.snapshot), book));
        EXPECT_EQ(levels_of(book.bids), c.bids_after_snapshot);
        EXPECT_EQ(levels_of(book.asks), c.asks_after_snapshot);
        // Must use the book left by the snapshot: most expected levels come from there, not from
        // the update.
        EXPECT_FALSE(parse_market_message(c.venue, market_fixture(c.update), book));
        EXPECT_EQ(levels_of(book.bids), c.bids_after_update);
        EXPECT_EQ(levels_of(book.asks), c.asks_after_update);
        EXPECT_EQ(book.trades.size(), 1u);  // the seeded one
    }
}

TEST(OkxBitgetBlofinArms, BookWithoutSnapshotActionIsAnUpdate) {
    auto message = market_fixture("okx/books_snapshot.json");
    // as_object throws if the fixture could not be loaded, because market_fixture then returns
    // null.
    message.as_object().erase("action");
    BookState book = seeded_book();
    (void)parse_market_message(VenueId::OkxSwap, message, book);
    // The seeded levels stay beside the new ones, and the zero-size bid removes nothing.
    EXPECT_EQ(levels_of(book.bids),
              (Levels{{9'900'000'000, 1.5}, {6'401'100'000'000, 25}, {6'401'240'000'000, 3}}));
    // Three asks from the message and the seeded one.
    EXPECT_EQ(book.asks.size(), 4u);
}

struct TradeCase {
    VenueId venue;
    const char* fixture;
    // Must not be empty, since the test takes latency and last_trade from its last element.
    std::vector<Trade> trades;
};

// A message may hold several trades. All are stored in order, but only the last sets the latency
// and last_trade: for OKX that is 1'718'000'000'350 with 64012.4 and 0.5, not the earlier 64012.5.
TEST(OkxBitgetBlofinArms, TradesSetLatencyFromTheLastOne) {
    const std::vector<Trade> okx{{1'718'000'000'300, 64012.5, 2, true},
                                 {1'718'000'000'350, 64012.4, 0.5, false}};
    const std::vector<Trade> bitget{{1'695'716'760'565, 27000.5, 0.001, true},
                                    {1'695'716'760'566, 27000.0, 0.25, false}};
    const TradeCase cases[] = {
        {VenueId::OkxSwap, "okx/trades.json", okx},
        {VenueId::OkxSpot, "okx/trades.json", okx},
        {VenueId::BitgetUsdt, "bitget/trade.json", bitget},
        {VenueId::BitgetSpot, "bitget/trade.json", bitget},
        {VenueId::BlofinUsdt, "blofin/trades.json", {{1'707'200'000'200, 1825.1, 4, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue);
        BookState book;
        const auto p = parse_timed(c.venue, market_fixture(c.fixture), book);
        // A trade message calls for no reply to the venue.
        EXPECT_FALSE(p.reply);
        EXPECT_EQ(trades_of(book), c.trades);
        expect_latency(book, p, c.trades.back().time_ms);
        EXPECT_EQ(book.last_trade, std::make_pair(c.trades.back().price, c.trades.back().size));
        // The book starts empty here, so a bid would mean that a trade leaked into the levels.
        EXPECT_TRUE(book.bids.empty());
    }
}

// The first element is a list and the second null; neither may stop the loop, so the valid third
// one must still be read, its texts turned into numbers and "sell" into is_buy false.
TEST(OkxBitgetBlofinArms, TradeElementThatIsNoObjectIsSkipped) {
    const auto message =
        boost::json::parse(R"({"arg":{"channel":"trades"},"data":[["64012.5","2"],null,)"
                           R"({"px":"64000","sz":"1","side":"sell","ts":"1718000000400"}]})");
    BookState book;
    (void)parse_market_message(VenueId::OkxSwap, message, book);
    EXPECT_EQ(trades_of(book), (std::vector<Trade>{{1'718'000'000'400, 64000, 1, false}}));
}

// Each venue names its channels its own way; another venue's name or a near miss is no message of ours.
TEST(OkxBitgetBlofinArms, OtherChannelsChangeNothing) {
    struct Case {
        VenueId venue;
        const char* message;
    };
    // The names are matched whole and by case: "books5", "books15" and "Books" are not "books".
    // OKX and BloFin say "trades" where Bitget says "trade", so each gets the other's word here.
    // The channel also has to sit inside "arg", and a subscription answer with the right channel
    // but no data must do nothing.
    const Case cases[] = {
        {VenueId::OkxSwap,
         R"({"arg":{"channel":"books5"},"action":"snapshot","data":[{"bids":[["1","1"]]}]})"},
        {VenueId::OkxSwap, R"({"arg":{"channel":"trade"},"data":[{"px":"1","sz":"1","ts":"1"}]})"},
        {VenueId::OkxSwap, R"({"channel":"books","action":"snapshot","data":[{"bids":[["1","1"]]}]})"},
        {VenueId::OkxSwap, R"({"event":"subscribe","arg":{"channel":"books","instId":"BTC-USDT"}})"},
        {VenueId::BitgetUsdt, R"({"arg":{"channel":"trades"},"data":[{"price":"1","size":"1","ts":"1"}]})"},
        {VenueId::BitgetUsdt,
         R"({"arg":{"channel":"books15"},"action":"snapshot","data":[{"bids":[["1","1"]]}]})"},
        {VenueId::BlofinUsdt, R"({"arg":{"channel":"trade"},"data":[{"price":"1","size":"1","ts":"1"}]})"},
        {VenueId::BlofinUsdt,
         R"({"arg":{"channel":"Books"},"action":"snapshot","data":{"bids":[["1","1"]]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(c.venue, boost::json::parse(c.message), book));
        // The seeded book is built anew as the reference, because the first one was handed to the
        // parser.
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
