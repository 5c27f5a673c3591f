/*
 * Checks that parse_market_message routes a parsed JSON message to the code for the given venue
 * and that the result lands in the BookState passed in. Positive tests feed each venue a book
 * message in its own layout, or feed the same messages through two venue ids and compare the
 * books. Negative tests start from seeded_book(), expect a false return and compare the book with
 * a newly made one, so that a partial write is caught even when the return value is right.
 */
#include "venues/dispatch/market_message.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "venues/arms_expect.hpp"
#include "venues/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// The 37 venue ids the generic feed serves.
constexpr VenueId kVenues[] = {
    VenueId::OkxSwap,      VenueId::OkxSpot,      VenueId::BitgetUsdt,   VenueId::BitgetSpot,
    VenueId::BlofinUsdt,   VenueId::GateUsdt,     VenueId::GateSpot,     VenueId::HtxSpot,
    VenueId::HtxLinear,    VenueId::KucoinUsdt,   VenueId::KucoinSpot,   VenueId::MexcUsdt,
    VenueId::OurbitUsdt,   VenueId::BingxSwap,    VenueId::BingxSpot,    VenueId::BitunixUsdt,
    VenueId::XtUsdt,       VenueId::XtSpot,       VenueId::LbankSpot,    VenueId::WeexUsdt,
    VenueId::PhemexUsdt,   VenueId::ApexUsdt,     VenueId::GrvtPerp,     VenueId::OrangexUsdt,
    VenueId::LighterPerp,  VenueId::Hyperliquid,  VenueId::HlSpot,       VenueId::KrakenSpot,
    VenueId::KrakenPerp,   VenueId::BitfinexSpot, VenueId::BitfinexPerp, VenueId::WhitebitSpot,
    VenueId::WhitebitUsdt, VenueId::CdcPerp,      VenueId::CdcSpot,      VenueId::UpbitKrw,
    VenueId::BithumbKrw,
};

// Every venue id reaches its own arm: a one-level book message in that venue's own shape lands.
TEST(MarketParser, EveryVenueReachesItsArm) {
    // The messages carry only what a book update needs, a single bid, so an arm must also cope
    // with a missing ask side.
    struct Case {
        VenueId venue;
        const char* message;
    };
    // Each message says price 100 and size 1, but the layouts differ: strings or numbers, arrays
    // or objects, and extra fields such as the leading "new" for OrangexUsdt. WeexUsdt and
    // BithumbKrw receive theirs wrapped in __snapshot, with the levels one step deeper, under
    // data, for Bithumb.
    const Case cases[] = {
        {VenueId::OkxSwap,
         R"({"arg":{"channel":"books"},"action":"snapshot","data":[{"bids":[["100","1"]]}]})"},
        {VenueId::OkxSpot,
         R"({"arg":{"channel":"books"},"action":"snapshot","data":[{"bids":[["100","1"]]}]})"},
        {VenueId::BitgetUsdt,
         R"({"arg":{"channel":"books"},"action":"snapshot","data":[{"bids":[["100","1"]]}]})"},
        {VenueId::BitgetSpot,
         R"({"arg":{"channel":"books"},"action":"snapshot","data":[{"bids":[["100","1"]]}]})"},
        {VenueId::BlofinUsdt,
         R"({"arg":{"channel":"books"},"action":"snapshot","data":{"bids":[["100","1"]]}})"},
        {VenueId::GateUsdt,
         R"({"channel":"futures.order_book","event":"all","result":{"bids":[{"p":"100","s":1}]}})"},
        {VenueId::GateSpot, R"({"channel":"spot.order_book","event":"all","result":{"bids":[["100","1"]]}})"},
        {VenueId::HtxSpot, R"({"ch":"market.btcusdt.depth.step0","tick":{"bids":[[100,1]]}})"},
        {VenueId::HtxLinear, R"({"ch":"market.BTC-USDT.depth.step0","tick":{"bids":[[100,1]]}})"},
        {VenueId::KucoinUsdt,
         R"({"topic":"/contractMarket/level2Depth50:XBTUSDTM","data":{"bids":[["100",1]]}})"},
        {VenueId::KucoinSpot,
         R"({"topic":"/spotMarket/level2Depth50:BTC-USDT","data":{"bids":[["100","1"]]}})"},
        {VenueId::MexcUsdt, R"({"channel":"push.depth.full","data":{"bids":[[100,1,1]]}})"},
        {VenueId::OurbitUsdt, R"({"channel":"push.depth.full","data":{"bids":[[100,1,1]]}})"},
        {VenueId::BingxSwap, R"({"dataType":"BTC-USDT@depth20","data":{"bids":[["100","1"]]}})"},
        {VenueId::BingxSpot, R"({"dataType":"BTC-USDT@depth20","data":{"bids":[["100","1"]]}})"},
        {VenueId::BitunixUsdt, R"({"ch":"depth_book15","data":{"b":[["100","1"]]}})"},
        {VenueId::XtUsdt, R"({"topic":"depth","data":{"b":[["100","1"]]}})"},
        {VenueId::XtSpot, R"({"topic":"depth","data":{"b":[["100","1"]]}})"},
        {VenueId::LbankSpot, R"({"type":"depth","depth":{"bids":[[100,1]]}})"},
        {VenueId::WeexUsdt, R"({"__snapshot":{"bids":[["100","1"]]}})"},
        {VenueId::PhemexUsdt, R"({"type":"snapshot","orderbook_p":{"bids":[["100","1"]]}})"},
        {VenueId::ApexUsdt,
         R"({"topic":"orderBook200.H.BTCUSDT","type":"snapshot","data":{"b":[["100","1"]]}})"},
        {VenueId::GrvtPerp, R"({"stream":"v1.book.s","feed":{"bids":[{"price":"100","size":"1"}]}})"},
        {VenueId::OrangexUsdt,
         R"({"params":{"channel":"book.BTC-USDT-PERPETUAL.raw","data":{"type":"snapshot","bids":[["new","100","1"]]}}})"},
        {VenueId::LighterPerp,
         R"({"type":"subscribed/order_book","order_book":{"bids":[{"price":"100","size":"1"}]}})"},
        {VenueId::Hyperliquid,
         R"({"channel":"l2Book","data":{"levels":[[{"px":"100","sz":"1","n":1}],[]]}})"},
        {VenueId::HlSpot, R"({"channel":"l2Book","data":{"levels":[[{"px":"100","sz":"1","n":1}],[]]}})"},
        {VenueId::KrakenSpot,
         R"({"channel":"book","type":"snapshot","data":[{"bids":[{"price":100,"qty":1}]}]})"},
        {VenueId::KrakenPerp, R"({"feed":"book_snapshot","bids":[{"price":100,"qty":1}]})"},
        {VenueId::BitfinexSpot, R"([17082,[[100,1,1]]])"},
        {VenueId::BitfinexPerp, R"([17082,[[100,1,1]]])"},
        {VenueId::WhitebitSpot,
         R"({"method":"depth_update","params":[true,{"bids":[["100","1"]]},"BTC_USDT"]})"},
        {VenueId::WhitebitUsdt,
         R"({"method":"depth_update","params":[true,{"bids":[["100","1"]]},"BTC_PERP"]})"},
        {VenueId::CdcPerp, R"({"result":{"channel":"book","data":[{"bids":[["100","1","1"]]}]}})"},
        {VenueId::CdcSpot, R"({"result":{"channel":"book","data":[{"bids":[["100","1","1"]]}]}})"},
        {VenueId::UpbitKrw, R"({"type":"orderbook","orderbook_units":[{"bid_price":100,"bid_size":1}]})"},
        {VenueId::BithumbKrw, R"({"__snapshot":{"data":{"bids":[{"price":"100","quantity":"1"}]}}})"},
    };
    // Compares lengths, not ids: a venue added to kVenues also needs a message here.
    ASSERT_EQ(std::size(cases), std::size(kVenues));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue);
        // A new book for each case, so a level left by the previous venue cannot satisfy the
        // check. The return value is discarded, and the stored level is the evidence.
        BookState book;
        (void)parse_market_message(c.venue, boost::json::parse(c.message), book);
        // Prices are held as integers scaled by 100'000'000, so 100 becomes 10'000'000'000, while
        // the size stays 1.
        EXPECT_EQ(levels_of(book.bids), (Levels{{10'000'000'000, 1}}));
    }
}

// Pairs of ids that share one wire format must produce the same book from the same messages.
TEST(MarketParser, AliasesParseAsTheirVenue) {
    struct Case {
        VenueId alias;
        VenueId venue;
        // Applied in order to the same two books, so what is compared at the end is the
        // accumulated state, not the effect of a single message.
        std::vector<boost::json::value> messages;
    };
    // Each list holds a two-sided book message followed by trades, enough to fill the three parts
    // checked below. In the Bitfinex snapshot both sides share one array and the sign of the
    // amount separates them: 3.3 is a bid, -2 an ask.
    const Case cases[] = {
        {VenueId::OurbitUsdt,
         VenueId::MexcUsdt,
         {market_fixture("mexc/depth_full.json"), market_fixture("mexc/deals.json")}},
        {VenueId::HlSpot,
         VenueId::Hyperliquid,
         {boost::json::parse(R"({"channel":"l2Book","data":{"coin":"@107","time":1700000000000,"levels":)"
                             R"([[{"px":"25.1","sz":"3","n":2}],[{"px":"25.2","sz":"4","n":1}]]}})"),
          boost::json::parse(R"({"channel":"trades","data":[{"coin":"@107","side":"A","px":"25.1",)"
                             R"("sz":"0.5","time":1700000000100,"hash":"0x0","tid":1}]})")}},
        {VenueId::BitfinexPerp,
         VenueId::BitfinexSpot,
         {boost::json::parse(R"([17082,[[7254.7,3,3.3],[7254.8,1,-2]]])"),
          boost::json::parse(R"([17082,"te",[401597395,1700000000200,-0.25,7254.7]])")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        BookState by_alias;
        BookState by_venue;
        for (const auto& m : c.messages) {
            (void)parse_market_message(c.alias, m, by_alias);
            (void)parse_market_message(c.venue, m, by_venue);
        }
        // Two books that stayed empty would also be equal, so these three checks make sure that
        // the comparison below has something to compare.
        EXPECT_FALSE(by_venue.bids.empty());
        EXPECT_FALSE(by_venue.asks.empty());
        EXPECT_FALSE(by_venue.trades.empty());
        // Latencies differ by the clock between the two calls; everything else must match.
        by_alias.latency_ms = by_venue.latency_ms;
        // Runs after latency_ms has been copied across, so that field can no longer cause a
        // difference.
        expect_same_book(by_alias, by_venue);
    }
}

TEST(MarketParser, UnknownVenueChangesNothing) {
    // The message is an OKX book, so if a near miss such as OKX_SWAP or "okx_swap " with its
    // trailing space were read as the OKX venue, the book would change and the test would fail.
    const auto message = market_fixture("okx/books_snapshot.json");
    // Stored ids are read at the boundary: a text that names no venue is vornex's.
    for (const char* id : {"binance_usdm", "bybit_linear", "vornex", "", "okx", "OKX_SWAP", "okx_swap ",
                           "zzz_unknown", "aaa"}) {
        SCOPED_TRACE(id);
        BookState book = seeded_book();
        // Both conditions matter: the return value reports that nothing was applied, and the
        // comparison below proves it.
        EXPECT_FALSE(parse_market_message(venue_or_vornex(id), message, book));
        expect_same_book(book, seeded_book());
    }
}

TEST(MarketParser, UnrecognisedMessagesChangeNothing) {
    // The first six are one JSON value of each kind, so an arm has to check the kind before it
    // looks up a member. The others resemble real traffic: an unknown type, a Bitfinex heartbeat,
    // and a subscription reply that names a channel but carries no data.
    const char* messages[] = {
        "{}",
        "[]",
        "null",
        "42",
        R"("Ping")",
        "true",
        R"({"type":"unknown","channel":"nothing","data":[]})",
        R"([1,"hb"])",
        R"({"event":"subscribe","arg":{"channel":"trades"}})",
    };
    // Runs every message against every venue, 37 x 9 = 333 combinations, since a text that is
    // noise for one venue could match the layout of another.
    for (const VenueId venue : kVenues) {
        for (const char* text : messages) {
            // The trace names both the venue and the text, because the line number alone would not
            // tell which combination failed.
            SCOPED_TRACE(std::string(stored_id(venue)) + " " + text);
            // Made anew for each combination, so one faulty arm does not make the following ones
            // fail too.
            BookState book = seeded_book();
            EXPECT_FALSE(parse_market_message(venue, boost::json::parse(text), book));
            expect_same_book(book, seeded_book());
        }
    }
}

TEST(MarketParser, SnapshotPseudoMessageOnlyForVenuesThatAskForIt) {
    // Holds levels both directly under __snapshot, where the WeexUsdt arm finds them, and under
    // data, where the BithumbKrw arm looks, so an arm that accepted either layout by mistake would
    // be noticed.
    const auto message = boost::json::parse(
        R"({"__snapshot":{"bids":[["100","1"]],"asks":[["101","1"]],"data":{"bids":[],"asks":[]}}})");
    for (const VenueId venue : kVenues) {
        // These are the two venues whose connectors list a snapshot URL among their subscribe
        // entries. A venue that gains such an entry must be skipped here as well.
        if (venue == VenueId::WeexUsdt || venue == VenueId::BithumbKrw) continue;
        SCOPED_TRACE(venue);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(venue, message, book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
