/*
 * Tests how Bithumb market messages change a BookState: a REST snapshot fills bids and asks, depth
 * messages change single levels, and transactions append trades. A test starts from an empty or
 * seeded book, passes messages to parse_market_message and looks at what the book then holds. Book
 * prices are integers, the price times 10^8, so 92000000 is stored as 9200000000000000. Where the
 * tests look at the parser's result, no reply to the venue is expected.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// The depth step works on the book left by the snapshot, so the order matters. Afterwards 91998000
// is a new bid, the bid at 92000000 has its size set to 0.2 rather than added to 0.12, and the ask
// at 92001000 is gone.
TEST(BithumbArm, RestSnapshotThenDepthChanges) {
    BookState book = seeded_book();
    EXPECT_FALSE(parse_market_message(VenueId::BithumbKrw, market_fixture("bithumb/snapshot.json"), book));
    EXPECT_EQ(levels_of(book.bids), (Levels{{9'199'900'000'000'000, 1.5}, {9'200'000'000'000'000, 0.12}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{9'200'100'000'000'000, 0.05}, {9'200'200'000'000'000, 0.3}}));

    EXPECT_FALSE(
        parse_market_message(VenueId::BithumbKrw, market_fixture("bithumb/orderbookdepth.json"), book));
    EXPECT_EQ(
        levels_of(book.bids),
        (Levels{{9'199'800'000'000'000, 2.1}, {9'199'900'000'000'000, 1.5}, {9'200'000'000'000'000, 0.2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{9'200'200'000'000'000, 0.3}}));
}

// Entries apply one by one, so a later entry at the same price wins; anything but "bid" is an ask.
TEST(BithumbArm, DepthEntriesInTurn) {
    // Two bids at 100 leave size 2, not 3. BID in capitals and the entry without orderType land in
    // the asks, while the bare string and the price x add no level.
    const auto message = boost::json::parse(
        R"({"type":"orderbookdepth","content":{"list":[)"
        R"({"orderType":"bid","price":"100","quantity":"1"},{"orderType":"bid","price":"100","quantity":"2"},)"
        R"({"orderType":"BID","price":"101","quantity":"3"},{"price":"102","quantity":"4"},)"
        R"("bid",{"orderType":"bid","price":"x","quantity":"5"}]}})");
    BookState book;
    EXPECT_FALSE(parse_market_message(VenueId::BithumbKrw, message, book));
    EXPECT_EQ(levels_of(book.bids), (Levels{{10'000'000'000, 2}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{10'100'000'000, 3}, {10'200'000'000, 4}}));
}

// The trade time is the moment of parsing, so it can't be compared with a fixed value, only with
// the window from p.before to p.after.
TEST(BithumbArm, TransactionsTakeTheReceiveTime) {
    BookState book = seeded_book();
    const auto p = parse_timed(VenueId::BithumbKrw, market_fixture("bithumb/transaction.json"), book);
    EXPECT_FALSE(p.reply);
    const auto trades = trades_of(book);
    ASSERT_EQ(trades.size(), 3u);
    EXPECT_EQ(trades[1].price, 92001000.0);
    EXPECT_EQ(trades[1].size, 0.01);
    EXPECT_TRUE(trades[1].is_buy);
    EXPECT_EQ(trades[2].price, 92000000.0);
    EXPECT_EQ(trades[2].size, 0.05);
    EXPECT_FALSE(trades[2].is_buy);
    for (std::size_t i = 1; i < trades.size(); ++i) {
        EXPECT_GE(trades[i].time_ms, p.before);
        EXPECT_LE(trades[i].time_ms, p.after);
    }
    EXPECT_EQ(book.latency_ms, 42);  // as seeded
}

TEST(BithumbArm, TakerSideAsTextOrNumber) {
    struct Case {
        const char* side;
        bool is_buy;
    };
    // Only 2, as a number or as text, is a buy. Near misses such as 2.5 and the text 02 count as
    // sells, as does null; the trade is still recorded.
    const Case cases[] = {{"2", true},    {R"("2")", true},   {"1", false},    {R"("1")", false},
                          {"2.5", false}, {R"("02")", false}, {"null", false}, {R"("buy")", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        BookState book;
        (void)parse_market_message(
            VenueId::BithumbKrw,
            boost::json::parse(
                std::string(R"({"type":"transaction","content":{"list":[{"contPrice":"1","contQty":"1",)"
                            R"("buySellGb":)") +
                c.side + "}]}}"),
            book);
        ASSERT_EQ(book.trades.size(), 1u);
        EXPECT_EQ(book.trades[0].is_buy != 0, c.is_buy);
    }
}

// Unlike a venue that returns after the snapshot, this arm goes on to the message's own type.
TEST(BithumbArm, SnapshotGoesOnToTheType) {
    // Type and content are set on the snapshot fixture, so a single message fills two levels a
    // side and also appends one trade.
    auto message = market_fixture("bithumb/snapshot.json");
    message.as_object()["type"] = "transaction";
    message.as_object()["content"] =
        boost::json::parse(R"({"list":[{"buySellGb":"2","contPrice":"5","contQty":"1"}]})");
    BookState book;
    (void)parse_market_message(VenueId::BithumbKrw, message, book);
    EXPECT_EQ(book.bids.size(), 2u);
    EXPECT_EQ(book.asks.size(), 2u);
    EXPECT_EQ(book.trades.size(), 1u);
}

// Status and ticker messages are ignored. For the known types, list has to be an array and its
// entries objects; the other shapes here leave the book as it was.
TEST(BithumbArm, OtherMessagesChangeNothing) {
    for (const char* text :
         {R"({"status":"0000","resmsg":"Connected Successfully"})",
          R"({"status":"0000","resmsg":"Filter Registered Successfully"})",
          R"({"type":"ticker","content":{"symbol":"BTC_KRW","closePrice":"92001000"}})",
          R"({"type":"transaction","content":{"list":{"contPrice":"1","contQty":"1"}}})",
          R"({"type":"transaction","content":{"list":[["1","1"],"2"]}})",
          R"({"type":"orderbookdepth","content":{"list":{"price":"1","quantity":"1"}}})"}) {
        SCOPED_TRACE(text);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(VenueId::BithumbKrw, boost::json::parse(text), book));
        // Compares with a second seeded book, so the helper has to give equal books on each call.
        expect_same_book(book, seeded_book());
    }
}

// Only the venues that seed their book from REST read the wrapped snapshot.
TEST(SnapshotPseudoMessage, OtherVenuesIgnoreIt) {
    const auto message = market_fixture("bithumb/snapshot.json");
    for (const VenueId venue :
         {VenueId::PhemexUsdt, VenueId::ApexUsdt, VenueId::GrvtPerp, VenueId::OrangexUsdt,
          VenueId::LighterPerp, VenueId::Hyperliquid, VenueId::HlSpot, VenueId::KrakenSpot,
          VenueId::KrakenPerp, VenueId::BitfinexSpot, VenueId::BitfinexPerp, VenueId::WhitebitSpot,
          VenueId::WhitebitUsdt, VenueId::CdcPerp, VenueId::CdcSpot, VenueId::UpbitKrw}) {
        SCOPED_TRACE(venue);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(venue, message, book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
