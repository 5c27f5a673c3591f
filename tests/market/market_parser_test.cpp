/*
 * Feeds JSON messages through parse_market_message, which takes a venue id, a parsed value and a
 * BookState to update, and checks the book that comes out. The first two tests start from empty
 * books and look at what was stored. The other three start from seeded_book() and demand a false
 * return with the book unchanged. kVenues drives the loops over ids, and its length is held
 * against the table of the first test, so a new venue needs an entry in both.
 */
#include "market/market_parser.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "market/arms_expect.hpp"
#include "market/market_fixture.hpp"

namespace dudovevo::testing {
namespace {

// The 37 venue ids the generic feed serves.
constexpr const char* kVenues[] = {
    "okx_swap",      "okx_spot",      "bitget_usdt",   "bitget_spot",  "blofin_usdt", "gate_usdt",
    "gate_spot",     "htx_spot",      "htx_linear",    "kucoin_usdt",  "kucoin_spot", "mexc_usdt",
    "ourbit_usdt",   "bingx_swap",    "bingx_spot",    "bitunix_usdt", "xt_usdt",     "xt_spot",
    "lbank_spot",    "weex_usdt",     "phemex_usdt",   "apex_usdt",    "grvt_perp",   "orangex_usdt",
    "lighter_perp",  "hyperliquid",   "hl_spot",       "kraken_spot",  "kraken_perp", "bitfinex_spot",
    "bitfinex_perp", "whitebit_spot", "whitebit_usdt", "cdc_perp",     "cdc_spot",    "upbit_krw",
    "bithumb_krw",
};

// Every venue id reaches its own arm: a one-level book message in that venue's own shape lands.
TEST(MarketParser, EveryVenueReachesItsArm) {
    struct Case {
        const char* venue;
        const char* message;
    };
    // Each message has one bid at price 100 and size 1, so a single expectation serves all the
    // rows. What differs is the wrapping: a level may be a pair, a triple or an object, with its
    // numbers as texts or as JSON numbers. In the Bitfinex rows the triple is price, count and
    // amount, and the positive amount is what makes it a bid.
    const Case cases[] = {
        {"okx_swap", R"({"arg":{"channel":"books"},"action":"snapshot","data":[{"bids":[["100","1"]]}]})"},
        {"okx_spot", R"({"arg":{"channel":"books"},"action":"snapshot","data":[{"bids":[["100","1"]]}]})"},
        {"bitget_usdt", R"({"arg":{"channel":"books"},"action":"snapshot","data":[{"bids":[["100","1"]]}]})"},
        {"bitget_spot", R"({"arg":{"channel":"books"},"action":"snapshot","data":[{"bids":[["100","1"]]}]})"},
        {"blofin_usdt", R"({"arg":{"channel":"books"},"action":"snapshot","data":{"bids":[["100","1"]]}})"},
        {"gate_usdt",
         R"({"channel":"futures.order_book","event":"all","result":{"bids":[{"p":"100","s":1}]}})"},
        {"gate_spot", R"({"channel":"spot.order_book","event":"all","result":{"bids":[["100","1"]]}})"},
        {"htx_spot", R"({"ch":"market.btcusdt.depth.step0","tick":{"bids":[[100,1]]}})"},
        {"htx_linear", R"({"ch":"market.BTC-USDT.depth.step0","tick":{"bids":[[100,1]]}})"},
        {"kucoin_usdt", R"({"topic":"/contractMarket/level2Depth50:XBTUSDTM","data":{"bids":[["100",1]]}})"},
        {"kucoin_spot", R"({"topic":"/spotMarket/level2Depth50:BTC-USDT","data":{"bids":[["100","1"]]}})"},
        {"mexc_usdt", R"({"channel":"push.depth.full","data":{"bids":[[100,1,1]]}})"},
        {"ourbit_usdt", R"({"channel":"push.depth.full","data":{"bids":[[100,1,1]]}})"},
        {"bingx_swap", R"({"dataType":"BTC-USDT@depth20","data":{"bids":[["100","1"]]}})"},
        {"bingx_spot", R"({"dataType":"BTC-USDT@depth20","data":{"bids":[["100","1"]]}})"},
        {"bitunix_usdt", R"({"ch":"depth_book15","data":{"b":[["100","1"]]}})"},
        {"xt_usdt", R"({"topic":"depth","data":{"b":[["100","1"]]}})"},
        {"xt_spot", R"({"topic":"depth","data":{"b":[["100","1"]]}})"},
        {"lbank_spot", R"({"type":"depth","depth":{"bids":[[100,1]]}})"},
        {"weex_usdt", R"({"__snapshot":{"bids":[["100","1"]]}})"},
        {"phemex_usdt", R"({"type":"snapshot","orderbook_p":{"bids":[["100","1"]]}})"},
        {"apex_usdt", R"({"topic":"orderBook200.H.BTCUSDT","type":"snapshot","data":{"b":[["100","1"]]}})"},
        {"grvt_perp", R"({"stream":"v1.book.s","feed":{"bids":[{"price":"100","size":"1"}]}})"},
        {"orangex_usdt",
         R"({"params":{"channel":"book.BTC-USDT-PERPETUAL.raw","data":{"type":"snapshot","bids":[["new","100","1"]]}}})"},
        {"lighter_perp",
         R"({"type":"subscribed/order_book","order_book":{"bids":[{"price":"100","size":"1"}]}})"},
        {"hyperliquid", R"({"channel":"l2Book","data":{"levels":[[{"px":"100","sz":"1","n":1}],[]]}})"},
        {"hl_spot", R"({"channel":"l2Book","data":{"levels":[[{"px":"100","sz":"1","n":1}],[]]}})"},
        {"kraken_spot", R"({"channel":"book","type":"snapshot","data":[{"bids":[{"price":100,"qty":1}]}]})"},
        {"kraken_perp", R"({"feed":"book_snapshot","bids":[{"price":100,"qty":1}]})"},
        {"bitfinex_spot", R"([17082,[[100,1,1]]])"},
        {"bitfinex_perp", R"([17082,[[100,1,1]]])"},
        {"whitebit_spot", R"({"method":"depth_update","params":[true,{"bids":[["100","1"]]},"BTC_USDT"]})"},
        {"whitebit_usdt", R"({"method":"depth_update","params":[true,{"bids":[["100","1"]]},"BTC_PERP"]})"},
        {"cdc_perp", R"({"result":{"channel":"book","data":[{"bids":[["100","1","1"]]}]}})"},
        {"cdc_spot", R"({"result":{"channel":"book","data":[{"bids":[["100","1","1"]]}]}})"},
        {"upbit_krw", R"({"type":"orderbook","orderbook_units":[{"bid_price":100,"bid_size":1}]})"},
        {"bithumb_krw", R"({"__snapshot":{"data":{"bids":[{"price":"100","quantity":"1"}]}}})"},
    };
    // Stops the test when a venue is added to one list alone. The ids themselves are not compared,
    // just the two counts.
    ASSERT_EQ(std::size(cases), std::size(kVenues));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue);
        // A new book for each venue, so a level stored by the previous row cannot satisfy the
        // check for this one.
        BookState book;
        (void)parse_market_message(c.venue, boost::json::parse(c.message), book);
        // Prices are stored as integers with eight decimals: 100 * 100,000,000 = 10'000'000'000.
        // The size stays as it was sent.
        EXPECT_EQ(levels_of(book.bids), (Levels{{10'000'000'000, 1}}));
    }
}

// Gives the same messages, in the same order, to an alias and to its venue, each filling its own
// book, and then compares the two books. This way the expected figures need not be written out.
TEST(MarketParser, AliasesParseAsTheirVenue) {
    struct Case {
        const char* alias;
        const char* venue;
        std::vector<boost::json::value> messages;
    };
    // Each row has a book message first and a trade message after it. Both sides of the book are
    // present too: in the Bitfinex row the amount 3.3 gives a bid and -2 an ask. The checks for
    // non-empty bids, asks and trades rely on this.
    const Case cases[] = {
        {"ourbit_usdt",
         "mexc_usdt",
         {market_fixture("mexc/depth_full.json"), market_fixture("mexc/deals.json")}},
        {"hl_spot",
         "hyperliquid",
         {boost::json::parse(R"({"channel":"l2Book","data":{"coin":"@107","time":1700000000000,"levels":)"
                             R"([[{"px":"25.1","sz":"3","n":2}],[{"px":"25.2","sz":"4","n":1}]]}})"),
          boost::json::parse(R"({"channel":"trades","data":[{"coin":"@107","side":"A","px":"25.1",)"
                             R"("sz":"0.5","time":1700000000100,"hash":"0x0","tid":1}]})")}},
        {"bitfinex_perp",
         "bitfinex_spot",
         {boost::json::parse(R"([17082,[[7254.7,3,3.3],[7254.8,1,-2]]])"),
          boost::json::parse(R"([17082,"te",[401597395,1700000000200,-0.25,7254.7]])")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        BookState by_alias;
        BookState by_venue;
        // The books are kept across the messages of a row, so at the end they hold the levels and
        // the trades together.
        for (const auto& m : c.messages) {
            (void)parse_market_message(c.alias, m, by_alias);
            (void)parse_market_message(c.venue, m, by_venue);
        }
        // Two books that stayed empty would also compare equal. These three checks make sure that
        // something was parsed before the comparison counts.
        EXPECT_FALSE(by_venue.bids.empty());
        EXPECT_FALSE(by_venue.asks.empty());
        EXPECT_FALSE(by_venue.trades.empty());
        // Latencies differ by the clock between the two calls; everything else must match.
        by_alias.latency_ms = by_venue.latency_ms;
        expect_same_book(by_alias, by_venue);
    }
}

// The id has to match exactly. The message is an OKX book snapshot, so a lookup that accepted the
// prefix "okx", the upper-case form or the trailing space would change the book and be noticed.
// "aaa" and "zzz_unknown" sort before and after the ids in kVenues, which covers both ends of an
// ordered lookup.
TEST(MarketParser, UnknownVenueChangesNothing) {
    const auto message = market_fixture("okx/books_snapshot.json");
    for (const char* venue : {"binance_usdm", "bybit_linear", "vornex", "", "okx", "OKX_SWAP", "okx_swap ",
                              "zzz_unknown", "aaa"}) {
        SCOPED_TRACE(venue);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(venue, message, book));
        // Compared with a second call instead of a saved copy, so seeded_book() must build the
        // same book each time.
        expect_same_book(book, seeded_book());
    }
}

// Runs 37 venues against 9 messages, 333 pairs. The bare null, number, string and boolean require
// an arm to check the kind of the value before it looks for fields. The last text names a real
// channel but is a subscription reply without data, so a channel name alone must not count as an
// update.
TEST(MarketParser, UnrecognisedMessagesChangeNothing) {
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
    for (const char* venue : kVenues) {
        for (const char* text : messages) {
            SCOPED_TRACE(std::string(venue) + " " + text);
            BookState book = seeded_book();
            // Parsed again for each pair, so no venue sees a value that an earlier call has
            // handled.
            EXPECT_FALSE(parse_market_message(venue, boost::json::parse(text), book));
            expect_same_book(book, seeded_book());
        }
    }
}

// The message holds levels directly under "__snapshot", as weex_usdt reads them, and a nested
// "data" object, as bithumb_krw reads it. For the other venues this key must mean nothing, even
// with well-formed bids and asks inside.
TEST(MarketParser, SnapshotPseudoMessageOnlyForVenuesThatAskForIt) {
    const auto message = boost::json::parse(
        R"({"__snapshot":{"bids":[["100","1"]],"asks":[["101","1"]],"data":{"bids":[],"asks":[]}}})");
    for (const char* venue : kVenues) {
        // As a string_view the id is compared by its characters; comparing the const char* itself
        // would compare addresses.
        const std::string_view id = venue;
        if (id == "weex_usdt" || id == "bithumb_krw") continue;
        SCOPED_TRACE(venue);
        BookState book = seeded_book();
        EXPECT_FALSE(parse_market_message(venue, message, book));
        expect_same_book(book, seeded_book());
    }
}

}  // namespace
}  // namespace dudovevo::testing
