/*
 * Tests the feeds probe in layers: the table of venues and the choice of rows from it, then the
 * text built from instrument lists and books, and last whole runs against loopback servers. In a
 * run the instrument list of a row gives its metadata text, and the status line joins that text to
 * the state of the live book. The server fixtures redirect the endpoint bases before each test and
 * clear the overrides afterwards, because that setting lives outside the fixture and would carry
 * over into later tests.
 */
#include "diagnostics/feeds_mode.hpp"

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

TEST(FeedProbePairsTest, EveryVenueHasOneRow) {
    std::set<VenueId> venues;
    for (const FeedProbePair& row : FEED_PROBE_PAIRS) venues.insert(row.venue);
    // A set drops duplicates, so equal sizes prove that no venue appears twice in the table.
    EXPECT_EQ(venues.size(), FEED_PROBE_PAIRS.size());
    EXPECT_EQ(FEED_PROBE_PAIRS.front().venue, VenueId::BinanceSpot);
    EXPECT_EQ(FEED_PROBE_PAIRS[3].symbol, "BTC-USDT-SWAP");
    EXPECT_EQ(FEED_PROBE_PAIRS.back().venue, VenueId::WeexUsdt);
}

TEST(FeedProbeSelectionTest, PicksTheNamedVenuesInTableOrder) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string_view> venues;  // empty with all: every row
        // Needed because an empty venue list is also the right answer when no argument names a
        // known venue.
        bool all = false;
    };
    // Without arguments the whole table is chosen. Otherwise an id must match in full and in case,
    // unknown names are skipped, a repeated name gives one row, and the result follows the table,
    // not the order of the arguments.
    const Case cases[] = {
        {{}, {}, true},
        {{"okx_swap", "nosuchvenue", "okx_swap"}, {"okx_swap"}},
        {{"nosuchvenue"}, {}},
        {{"weex_usdt", "binance_spot", "okx_swap"}, {"binance_spot", "okx_swap", "weex_usdt"}},
        {{"OKX_SWAP", "okx"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const std::vector<FeedProbePair> rows = select_feed_probe_rows(c.args);
        if (c.all) {
            ASSERT_EQ(rows.size(), 41u);
            for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].venue, FEED_PROBE_PAIRS[i].venue);
            continue;
        }
        std::vector<std::string_view> venues;
        for (const FeedProbePair& row : rows) venues.push_back(stored_id(row.venue));
        EXPECT_EQ(venues, c.venues);
    }
}

VenueInstrument instrument(std::string symbol, std::string tick, std::string step, double contract_size) {
    VenueInstrument row;
    row.symbol = std::move(symbol);
    row.tick = std::move(tick);
    row.step = std::move(step);
    row.contract_size = contract_size;
    return row;
}

TEST(FeedMetadataLineTest, DescribesTheInstrumentOrTheFailure) {
    // The first row has the wanted symbol as a prefix and the third repeats it with other values,
    // so the expected tick of 0.1 comes out only if the comparison is exact and the first match
    // wins.
    const std::vector<VenueInstrument> list = {
        instrument("BTC-USDT-SWAPX", "1", "1", 1),
        instrument("BTC-USDT-SWAP", "0.1", "0.01", 0.01),
        instrument("BTC-USDT-SWAP", "0.5", "1", 1),
        instrument("ETH-USDT-SWAP", "0.01", "0.1", 0.1),
    };
    struct Case {
        const char* name;
        Result<std::vector<VenueInstrument>> list;
        std::string symbol;
        bool unit_multiplier;
        std::string line;
    };
    // With the unit multiplier set, the line prints mult 1 in place of the row's contract size of
    // 0.01. The label BTC is fixed text and appears whatever symbol is looked up. A failed load
    // replaces the whole line, count included.
    const Case cases[] = {
        {"first equal row", list, "BTC-USDT-SWAP", false, "4 instr, BTC: tick 0.1 step 0.01 mult 0.01"},
        {"coin lists say 1", list, "BTC-USDT-SWAP", true, "4 instr, BTC: tick 0.1 step 0.01 mult 1"},
        {"whole contract size", list, "BTC-USDT-SWAPX", false, "4 instr, BTC: tick 1 step 1 mult 1"},
        {"byte for byte", list, "btc-usdt-swap", false, "4 instr, BTC: NOT FOUND"},
        {"empty list", std::vector<VenueInstrument>{}, "BTCUSDT", true, "0 instr, BTC: NOT FOUND"},
        {"failed load", Error{"HTTP 503: busy"}, "BTCUSDT", true, "symbols ERROR HTTP 503: busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feed_metadata_line(c.list, c.symbol, c.unit_multiplier), c.line);
    }
}

struct Level {
    double price;
    double size;
};

// Levels are stored under price_key, so a price given twice on one side would overwrite its size
// instead of adding a level. The last trade is set only when there are trades, which lets a book
// with none print "last None".
BookState make_book(const std::vector<Level>& bids, const std::vector<Level>& asks, std::size_t trades) {
    BookState book;
    for (const Level& l : bids) book.bids.set(price_key(l.price), l.size);
    for (const Level& l : asks) book.asks.set(price_key(l.price), l.size);
    for (std::size_t i = 0; i < trades; ++i) book.trades.push_back({0, 100.0, 1.0, 1});
    if (trades > 0) book.last_trade = {100.0, 1.0};
    return book;
}

TEST(FeedStatusLineTest, PadsAlignsAndMarksCrossedBooks) {
    struct Case {
        const char* name;
        FeedProbePair row;
        BookState book;
        std::string line;
    };
    // The venue id is padded to 13 characters, the symbol to 14 and the trade count is
    // right-aligned to 4; longer fields are written whole and push the rest to the right. CROSSED
    // needs both sides and a best bid at or above the best ask, so 100.5 against 100.5 counts as
    // crossed, while a lone bid does not.
    const Case cases[] = {
        {"empty book",
         {VenueId::OkxSwap, "BTC-USDT-SWAP"},
         BookState{},
         "okx_swap      BTC-USDT-SWAP  bid None ask None lv 0/0 trades    0 last None | meta\n"},
        {"live book",
         {VenueId::BinanceSpot, "BTCUSDT"},
         make_book({{99.5, 1}, {99.0, 2}}, {{100.5, 1}}, 7),
         "binance_spot  BTCUSDT        bid Some(99.5) ask Some(100.5) lv 2/1 trades    7 last Some(100.0) | "
         "meta\n"},
        {"crossed at equal prices",
         {VenueId::GateUsdt, "BTC_USDT"},
         make_book({{100.5, 1}}, {{100.5, 1}, {101.0, 1}}, 0),
         "gate_usdt     BTC_USDT       bid Some(100.5) ask Some(100.5) lv 1/2 trades    0 last None CROSSED "
         "| meta\n"},
        {"one side only is not crossed",
         {VenueId::XtSpot, "btc_usdt"},
         make_book({{100.5, 1}}, {}, 0),
         "xt_spot       btc_usdt       bid Some(100.5) ask None lv 1/0 trades    0 last None | meta\n"},
        {"four-digit trade count, long fields written whole",
         {VenueId::OrangexUsdt, "BTC-USDT-PERPETUAL"},
         make_book({}, {}, 1234),
         "orangex_usdt  BTC-USDT-PERPETUAL bid None ask None lv 0/0 trades 1234 last Some(100.0) | meta\n"},
        {"venue id of exactly the width",
         {VenueId::BitfinexPerp, "tBTCF0:USTF0"},
         make_book({}, {}, 8000),
         "bitfinex_perp tBTCF0:USTF0   bid None ask None lv 0/0 trades 8000 last Some(100.0) | meta\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feed_status_line(c.row, c.book, "meta"), c.line);
    }
}

// Runs the probe for the given time and returns what it wrote to standard output. The exit code is
// checked with EXPECT because ASSERT returns without a value and would not compile in a function
// that returns a string; execution also goes on, so the capture is ended even after a failure.
std::string run_probe(const std::vector<std::string>& args, std::chrono::milliseconds wait) {
    Runtime rt(2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_feeds_probe(rt, args, wait), 0);
    return testing::internal::GetCapturedStdout();
}

TEST(FeedsProbeTest, AVenueOutsideTheTablePrintsNothing) {
    install_proxy_registry({});
    EXPECT_EQ(run_probe({"--feeds", "nosuchvenue"}, std::chrono::milliseconds(10)), "");
}

// The OKX hosts point at fakes on this machine: the public stream sends a book snapshot and one
// trade on every connection, the REST host answers the swap instrument list.
class FeedsProbeOkxTest : public testing::Test {
  protected:
    void SetUp() override {
        install_proxy_registry({});
        // A fatal failure in SetUp keeps the test body from running, so the probe cannot go on to
        // the real hosts if the overrides are refused.
        ASSERT_TRUE(set_endpoint_overrides({
            {std::string(endpoint_row(Endpoint::OkxRest).base),
             "http://127.0.0.1:" + std::to_string(http_.port())},
            {std::string(endpoint_row(Endpoint::OkxPublicStream).base),
             "ws://127.0.0.1:" + std::to_string(ws_.port())},
        }));
    }
    void TearDown() override { clear_endpoint_overrides(); }

    FakeHttpServer http_;
    FakeWsServer ws_;
};

TEST_F(FeedsProbeOkxTest, PrintsTheFeedsBookWithTheInstrumentMetadata) {
    // The wanted contract comes second, so taking the first entry would show the ETH values. Its
    // lotSz is 1 contract and its ctVal 0.01, and the expected line has step 0.01: the step is
    // counted in coins, 1 x 0.01, not in contracts.
    http_.set_handler([](const RecordedRequest&) {
        return FakeResponse{
            .body = R"({"code":"0","msg":"","data":[)"
                    R"({"instId":"ETH-USDT-SWAP","state":"live","settleCcy":"USDT","ctType":"linear",)"
                    R"("ctVal":"0.1","tickSz":"0.01","lotSz":"1","minSz":"1","lever":"100"},)"
                    R"({"instId":"BTC-USDT-SWAP","state":"live","settleCcy":"USDT","ctType":"linear",)"
                    R"("ctVal":"0.01","tickSz":"0.1","lotSz":"1","minSz":"1","lever":"100"}]})"};
    });
    const std::string now = std::to_string(now_ms());
    // The snapshot has two bids and one ask, which gives "lv 2/1", with 65000.1 as best bid
    // although 65000 is also listed.
    ws_.set_default_script(WsScript{
        .on_accept = {
            WsAction::text(R"({"arg":{"channel":"books","instId":"BTC-USDT-SWAP"},"action":"snapshot",)"
                           R"("data":[{"asks":[["65000.2","3","0","1"]],)"
                           R"("bids":[["65000.1","2","0","1"],["65000","1","0","1"]],"ts":")" +
                           now + R"("}]})"),
            WsAction::text(R"({"arg":{"channel":"trades","instId":"BTC-USDT-SWAP"},"data":[)"
                           R"({"instId":"BTC-USDT-SWAP","tradeId":"1","px":"65000.2","sz":"5",)"
                           R"("side":"buy","ts":")" +
                           now + R"("}]})"),
        }});

    // Standard error is captured as well, so that its text can be attached to a failed comparison
    // below.
    testing::internal::CaptureStderr();
    // The probe needs enough time here to connect and receive both messages before the line is
    // printed; the test without a known venue gets by with 10 ms.
    const std::string out = run_probe({"--feeds", "okx_swap"}, std::chrono::milliseconds(2'000));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out,
              "okx_swap      BTC-USDT-SWAP  bid Some(65000.1) ask Some(65000.2) lv 2/1 trades    1 "
              "last Some(65000.2) | 2 instr, BTC: tick 0.1 step 0.01 mult 0.01\n")
        << err;
    const auto requests = http_.requests();
    // One request means that choosing a single venue loads that venue's list and no other REST
    // list.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/api/v5/public/instruments?instType=SWAP");
}

}  // namespace
}  // namespace dudovevo

namespace dudovevo {
namespace {

// Builds one exchangeInfo entry. The extra text is pasted in as raw JSON before the filters, so it
// must be empty or end with a comma. The step serves as both stepSize and minQty.
std::string binance_row(const std::string& symbol, const std::string& extra, const std::string& tick,
                        const std::string& step) {
    return R"({"symbol":")" + symbol + R"(","status":"TRADING","quoteAsset":"USDT",)" + extra +
           R"("filters":[{"filterType":"PRICE_FILTER","tickSize":")" + tick +
           R"("},{"filterType":"LOT_SIZE","stepSize":")" + step + R"(","minQty":")" + step + R"("}]})";
}

// The Binance-style and Bybit spot bases all point at one fake, which answers each list by its path.
class FeedsMetadataListsTest : public testing::Test {
  protected:
    void SetUp() override {
        install_proxy_registry({});
        const std::string fake = "http://127.0.0.1:" + std::to_string(http_.port());
        std::map<std::string, std::string> overrides;
        for (Endpoint e : {Endpoint::BinanceUsdmRest, Endpoint::BinanceSpotRest, Endpoint::BinanceCoinmRest,
                           Endpoint::BybitRest}) {
            overrides[std::string(endpoint_row(e).base)] = fake;
        }
        // Aster asks for the same path as Binance USD-M, /fapi/v1/exchangeInfo, so on a shared
        // server the two could not be told apart. Its own server can answer with a body that has
        // no symbols.
        overrides[std::string(endpoint_row(Endpoint::AsterRest).base)] =
            "http://127.0.0.1:" + std::to_string(aster_.port());
        ASSERT_TRUE(set_endpoint_overrides(overrides));
        aster_.set_handler([](const RecordedRequest&) { return FakeResponse{.body = R"({"code":-1121})"}; });
        http_.set_handler([](const RecordedRequest& r) {
            const std::string perpetual = R"("contractType":"PERPETUAL",)";
            if (r.target == "/fapi/v1/exchangeInfo") {
                return FakeResponse{.body = R"({"symbols":[)" +
                                            binance_row("ETHUSDT", perpetual, "0.01", "0.001") + "," +
                                            binance_row("BTCUSDT", perpetual, "0.10", "0.001") + "]}"};
            }
            if (r.target == "/api/v3/exchangeInfo?permissions=SPOT") {
                return FakeResponse{.body = R"({"symbols":[)" +
                                            binance_row("BTCUSDT", "", "0.01000000", "0.00001000") + "]}"};
            }
            // The BTC entry has no LOT_SIZE filter and the ETH entry has no filters at all. Both
            // still count as instruments, and the BTC step is then expected to be 0.00000001.
            if (r.target == "/dapi/v1/exchangeInfo") {
                return FakeResponse{
                    .body =
                        R"({"symbols":[{"symbol":"BTCUSD_PERP","contractType":"PERPETUAL",)"
                        R"("contractStatus":"TRADING","filters":[{"filterType":"PRICE_FILTER","tickSize":"0.1"}]},)"
                        R"({"symbol":"ETHUSD_PERP","contractType":"PERPETUAL","contractStatus":"TRADING"}]})"};
            }
            if (r.target == "/v5/market/instruments-info?category=spot&limit=1000") {
                return FakeResponse{
                    .body =
                        R"({"retCode":0,"result":{"list":[{"symbol":"ETHUSDT","quoteCoin":"USDT",)"
                        R"("status":"Trading","priceFilter":{"tickSize":"0.01"},"lotSizeFilter":{"basePrecision":"0.0001"}},)"
                        R"({"symbol":"BTCUSDT","quoteCoin":"USDT","status":"Trading",)"
                        R"("priceFilter":{"tickSize":"0.1"},"lotSizeFilter":{"basePrecision":"0.000001"}}]}})"};
            }
            // Any other path fails, so a wrong query string shows up as an error line instead of
            // passing unnoticed.
            return FakeResponse{.status = 404};
        });
    }
    void TearDown() override { clear_endpoint_overrides(); }

    FakeHttpServer http_;
    FakeHttpServer aster_;
};

TEST_F(FeedsMetadataListsTest, BinanceStyleAndBybitSpotListsCountInCoins) {
    const std::vector<FeedProbePair> rows = {
        {VenueId::BinanceUsdm, "BTCUSDT"},      {VenueId::BinanceSpot, "BTCUSDT"},
        {VenueId::BinanceCoinm, "BTCUSD_PERP"}, {VenueId::BybitSpot, "BTCUSDT"},
        {VenueId::AsterUsdm, "BTCUSDT"},
    };
    Runtime rt(2);
    std::vector<std::string> lines;
    // The lambda takes its data as parameters because these are copied into the coroutine frame,
    // whereas captures would stay in the temporary lambda object. The pointer to lines is valid
    // because that vector outlives the run.
    run_until_complete(
        rt, "metadata",
        [](std::vector<FeedProbePair> r, std::vector<std::string>* out) -> boost::asio::awaitable<void> {
            *out = co_await run_feeds_mode(std::move(r));
        }(rows, &lines));
    // There is one line per row, in the order of the rows, and the failing Aster list takes its
    // own place without disturbing the others. Trailing zeros are dropped on the way, so a tick of
    // "0.01000000" prints as 0.01.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "2 instr, BTC: tick 0.1 step 0.001 mult 1");
    EXPECT_EQ(lines[1], "1 instr, BTC: tick 0.01 step 0.00001 mult 1");
    EXPECT_EQ(lines[2], "2 instr, BTC: tick 0.1 step 0.00000001 mult 1");
    EXPECT_EQ(lines[3], "2 instr, BTC: tick 0.1 step 0.000001 mult 1");
    EXPECT_EQ(lines[4], "symbols ERROR exchangeInfo: no symbols");

    std::vector<std::string> targets;
    for (const RecordedRequest& r : http_.requests()) targets.push_back(r.target);
    // Comparing the whole vector checks the order as well as the paths: each list is requested
    // once, in the order of the rows.
    EXPECT_EQ(targets, (std::vector<std::string>{
                           "/fapi/v1/exchangeInfo", "/api/v3/exchangeInfo?permissions=SPOT",
                           "/dapi/v1/exchangeInfo", "/v5/market/instruments-info?category=spot&limit=1000"}));
    ASSERT_EQ(aster_.requests().size(), 1u);
    EXPECT_EQ(aster_.requests()[0].target, "/fapi/v1/exchangeInfo");
}

}  // namespace
}  // namespace dudovevo
