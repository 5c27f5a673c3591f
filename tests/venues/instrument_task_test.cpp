/*
 * Runs the whole instrument load: a fake HTTP server plays the venues, load_venue_instruments asks
 * it for a list, and the rows land in the catalogue while one line per load goes to the log. The
 * fixture points the venue bases at the server and its load() waits for the outcome, so a test
 * serves an answer, loads, then compares requests, log lines and rows. A load that succeeds
 * replaces the venue's rows, even with none, while a failed one leaves the catalogue alone. The
 * last two tests cover InstrumentLoadRequests, which keeps a venue from being loaded twice in a
 * run.
 */
#include "venues/instrument_task.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "support/temp_home.hpp"
#include "venues/venue_instrument_text.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

// Two tradable USDT perpetuals and one whose list gives no quantity step.
const char* const kExchangeInfo = R"({"symbols":[
    {"symbol":"BTCUSDT","baseAsset":"BTC","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT",
     "filters":[{"filterType":"PRICE_FILTER","tickSize":"0.10"},
                {"filterType":"LOT_SIZE","stepSize":"0.001","minQty":"0.001"}]},
    {"symbol":"NOSTEPUSDT","baseAsset":"NOSTEP","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT",
     "filters":[{"filterType":"PRICE_FILTER","tickSize":"0.01"}]},
    {"symbol":"ETHUSDT","baseAsset":"ETH","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT",
     "filters":[{"filterType":"PRICE_FILTER","tickSize":"0.01"},
                {"filterType":"LOT_SIZE","stepSize":"0.01","minQty":"0.01"}]}
]})";

// One line of text per row, so a failed comparison prints readable rows and a single check covers
// the fields. Catalogue order is kept.
std::vector<std::string> described(const InstrumentCatalog::List& rows) {
    std::vector<std::string> out;
    for (const InstrumentInfo& r : rows) {
        std::string steps;
        for (const std::string& s : r.price_steps) steps += (steps.empty() ? "" : ",") + s;
        out.push_back(r.venue_id + " " + r.symbol + " " + r.base + " ticks=" + steps + " step=" + r.qty_step +
                      " min=" + json_double_text(r.min_qty) + " size=" + json_double_text(r.contract_size) +
                      " lev=" + std::to_string(r.max_leverage));
    }
    return out;
}

ConnectionProfile connection_to(std::string venue_id) {
    ConnectionProfile profile;
    profile.exchange = std::move(venue_id);
    return profile;
}

// The log's lines without their "[HH:MM:SS] " stamps.
std::vector<std::string> log_texts(const LogBuffer& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
        // In "[12:34:56] text" the "] " is found at 9, so the text starts at 11. Only the first
        // one is cut at, and a line without a stamp is kept whole.
        const auto cut = line.find("] ");
        out.push_back(cut == std::string::npos ? line : line.substr(cut + 2));
    }
    return out;
}

TEST(InstrumentInfoFromTest, KeepsTheLoadersFields) {
    const VenueInstrument source{.symbol = "BTCUSD_PERP",
                                 .base = "BTC",
                                 .tick = "0.1",
                                 .step = "1",
                                 .min_qty = 2.5,
                                 .contract_size = 100.0,
                                 .max_leverage = 125};
    // The loader's single tick becomes a price_steps list of one, and the venue id comes from the
    // second argument.
    EXPECT_EQ(instrument_info_from(source, "binance_coinm"), (InstrumentInfo{.symbol = "BTCUSD_PERP",
                                                                             .base = "BTC",
                                                                             .price_steps = {"0.1"},
                                                                             .qty_step = "1",
                                                                             .venue_id = "binance_coinm",
                                                                             .min_qty = 2.5,
                                                                             .contract_size = 100.0,
                                                                             .max_leverage = 125}));
    // A loader without contracts leaves the size at 1; spot rows have leverage 1.
    const VenueInstrument spot{.symbol = "ETHBTC", .base = "ETH", .tick = "0.00001", .step = "0.0001"};
    const InstrumentInfo info = instrument_info_from(spot, "");
    EXPECT_EQ(info.price_steps, std::vector<std::string>{"0.00001"});
    EXPECT_EQ(info.venue_id, "");
    EXPECT_EQ(info.min_qty, 0.0);
    EXPECT_EQ(info.contract_size, 1.0);
    EXPECT_EQ(info.max_leverage, 1u);
}

// The Binance-style bases point at a plain-HTTP fake on this machine; the log file goes to a
// throw-away home.
class InstrumentTaskTest : public TempHomeTest {
  protected:
    void SetUp() override {
        const std::string fake = "http://127.0.0.1:" + std::to_string(server_.port());
        // A fatal failure in SetUp keeps the test body from running, so no load goes out while the
        // overrides are not in place.
        ASSERT_TRUE(
            point_bases_at({Endpoint::BinanceUsdmRest, Endpoint::BinanceSpotRest, Endpoint::BinanceCoinmRest,
                            Endpoint::AsterRest, Endpoint::BybitRest, Endpoint::OkxRest},
                           fake));
    }
    // The overrides are not tied to the fixture object. Left in place, they would send later tests
    // to the port of a server that is gone.
    void TearDown() override { clear_endpoint_overrides(); }

    void serve(FakeResponse response) {
        // The lambda holds its own copy of the answer, since the parameter is gone when a request
        // comes in. The same answer is given until the next serve.
        server_.set_handler([response](const RecordedRequest&) { return response; });
    }

    // Returns once the load has finished, so the log and the catalogue can be checked right after
    // it.
    void load(const std::string& venue_id) {
        run_until_complete(runtime_, "instruments", load_venue_instruments(venue_id, log_, catalog_));
    }

    // Members are destroyed in reverse order, so the server outlives the runtime whose tasks talk
    // to it.
    FakeHttpServer server_;
    Runtime runtime_{2};
    std::shared_ptr<LogBuffer> log_ = std::make_shared<LogBuffer>();
    std::shared_ptr<InstrumentCatalog> catalog_ = std::make_shared<InstrumentCatalog>();
};

TEST_F(InstrumentTaskTest, LoadsAVenueIntoTheCatalogue) {
    serve(FakeResponse{.body = kExchangeInfo});
    // The Bybit row is there first to show that loading Binance leaves other venues' rows in place
    // and puts its own after them.
    catalog_->replace_venue_rows(
        "bybit_linear",
        {InstrumentInfo{
            .symbol = "SOLUSDT", .price_steps = {"0.01"}, .qty_step = "0.1", .venue_id = "bybit_linear"}});
    load("binance_usdm");

    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].target, "/fapi/v1/exchangeInfo");
    // The row without a quantity step is not counted and not kept.
    EXPECT_EQ(log_texts(*log_), std::vector<std::string>{"инструменты Binance: USDT Futures: 2"});
    // The tick "0.10" arrives as "0.1", so the venue's text is not passed through unchanged. The
    // double space in the SOLUSDT line is its empty base.
    EXPECT_EQ(described(*catalog_->snapshot()),
              (std::vector<std::string>{
                  "bybit_linear SOLUSDT  ticks=0.01 step=0.1 min=0 size=1 lev=1",
                  "binance_usdm BTCUSDT BTC ticks=0.1 step=0.001 min=0.001 size=1 lev=125",
                  "binance_usdm ETHUSDT ETH ticks=0.01 step=0.01 min=0.01 size=1 lev=125",
              }));
}

TEST_F(InstrumentTaskTest, AnEmptyListRemovesTheVenuesRows) {
    serve(FakeResponse{.body = kExchangeInfo});
    load("binance_usdm");
    // A valid answer with no symbols is a success: it logs a count of 0 and clears the two rows
    // loaded before, unlike an answer without a symbols list, which counts as a failure.
    serve(FakeResponse{.body = R"({"symbols":[]})"});
    load("binance_usdm");
    EXPECT_EQ(log_texts(*log_), (std::vector<std::string>{"инструменты Binance: USDT Futures: 2",
                                                          "инструменты Binance: USDT Futures: 0"}));
    EXPECT_TRUE(catalog_->snapshot()->empty());
}

// Each venue family asks its own list; an empty one still counts as loaded.
TEST_F(InstrumentTaskTest, AsksEachVenueItsOwnList) {
    struct Case {
        const char* venue;
        const char* body;
        const char* target;
        const char* line;
    };
    const Case cases[] = {
        {"binance_usdm", R"({"symbols":[]})", "/fapi/v1/exchangeInfo",
         "инструменты Binance: USDT Futures: 0"},
        {"binance_spot", R"({"symbols":[]})", "/api/v3/exchangeInfo?permissions=SPOT",
         "инструменты Binance: Spot: 0"},
        {"binance_coinm", R"({"symbols":[]})", "/dapi/v1/exchangeInfo",
         "инструменты Binance: COIN-M Futures: 0"},
        {"aster_usdm", R"({"symbols":[]})", "/fapi/v1/exchangeInfo", "инструменты AsterDex: Futures: 0"},
        {"bybit_linear", R"({"result":{"list":[]}})",
         "/v5/market/instruments-info?category=linear&limit=1000", "инструменты Bybit: USDT Perpetual: 0"},
        {"bybit_spot", R"({"result":{"list":[]}})", "/v5/market/instruments-info?category=spot&limit=1000",
         "инструменты Bybit: Spot: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        serve(FakeResponse{.body = c.body});
        load(c.venue);
        // Requests and log lines pile up over the cases, so the last of each belongs to the venue
        // just loaded.
        ASSERT_FALSE(server_.requests().empty());
        EXPECT_EQ(server_.requests().back().target, c.target);
        EXPECT_EQ(log_texts(*log_).back(), c.line);
    }
    // One request per venue: a loader that also asked for a second list could pass the checks on
    // the last target but would fail here.
    EXPECT_EQ(server_.requests().size(), std::size(cases));
}

TEST_F(InstrumentTaskTest, AFailureIsLoggedAndLeavesTheCatalogue) {
    struct Case {
        const char* venue;
        FakeResponse response;
        std::string line;
        std::size_t requests;
    };
    // The body decides the first error: with status 418 it is valid JSON, so the complaint is the
    // missing symbols, not the status. For the HTML bodies the expected text takes the parser's
    // own message from parse_json, and only the OKX line also carries the raw body. requests is 0
    // where the id has no list, as nothing is sent.
    const Case cases[] = {
        {"binance_usdm",
         {.status = 418, .body = R"({"code":-1003,"msg":"banned"})"},
         "Binance: USDT Futures: список инструментов ERROR exchangeInfo: no symbols",
         1},
        {"binance_spot",
         {.status = 502, .body = "<html>Bad Gateway</html>"},
         "Binance: Spot: список инструментов ERROR " + parse_json("<html>Bad Gateway</html>").error().text,
         1},
        // An id outside the registry is its own label.
        {"binanse_usdm", {}, "binanse_usdm: список инструментов ERROR binanse_usdm: no instrument list", 0},
        {"okx_swap",
         {.status = 502, .body = "<html>Bad Gateway</html>"},
         "OKX: Futures: список инструментов ERROR " + parse_json("<html>Bad Gateway</html>").error().text +
             ": <html>Bad Gateway</html>",
         1},
        // In the registry, but with no list of its own.
        {"vornex", {}, "Vornex: Futures: список инструментов ERROR vornex: no instrument list", 0},
    };
    const InstrumentInfo kept{
        .symbol = "BTCUSDT", .price_steps = {"0.1"}, .qty_step = "0.001", .venue_id = "binance_usdm"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        catalog_ = std::make_shared<InstrumentCatalog>();
        catalog_->replace_venue_rows("binance_usdm", {kept});
        const auto before = catalog_->snapshot();
        // Server and log live through all cases, so the counts from before the load are taken off
        // below.
        const std::size_t asked = server_.requests().size();
        const std::size_t logged = log_->lines().size();
        serve(c.response);

        load(c.venue);

        EXPECT_EQ(server_.requests().size() - asked, c.requests);
        const auto lines = log_texts(*log_);
        ASSERT_EQ(lines.size(), logged + 1);
        EXPECT_EQ(lines.back(), c.line);
        // Compares the pointers, not the rows, so a new list with equal rows would fail too.
        // before keeps the old list alive, so its address cannot be reused.
        EXPECT_EQ(catalog_->snapshot(), before);  // not even swapped
    }
}

// The generic venues go through their own lists; a later failure keeps the rows of the last success.
TEST_F(InstrumentTaskTest, AGenericVenueFillsTheCatalogueAndKeepsItOnFailure) {
    serve(FakeResponse{.body = R"({"code":"0","msg":"","data":[
        {"instId":"ETH-USDT-SWAP","instType":"SWAP","state":"live","settleCcy":"USDT","ctType":"linear",
         "ctVal":"0.1","tickSz":"0.01","lotSz":"1","minSz":"1","lever":"100"},
        {"instId":"BTC-USDT-SWAP","instType":"SWAP","state":"live","settleCcy":"USDT","ctType":"linear",
         "ctVal":"0.01","tickSz":"0.1","lotSz":"1","minSz":"1","lever":"100"},
        {"instId":"BTC-USD-SWAP","instType":"SWAP","state":"live","settleCcy":"BTC","ctType":"inverse",
         "ctVal":"100","tickSz":"0.1","lotSz":"1","minSz":"1","lever":"100"}]})"});
    load("okx_swap");
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].target, "/api/v5/public/instruments?instType=SWAP");
    // OKX gives lot and minimum in contracts, the catalogue holds them in coins: for BTC 1
    // contract of ctVal 0.01 makes 0.01, for ETH 1 of 0.1 makes 0.1. The inverse BTC-USD-SWAP is
    // left out, and BTC comes before ETH although the answer lists ETH first.
    const std::vector<std::string> loaded = {
        "okx_swap BTC-USDT-SWAP BTC ticks=0.1 step=0.01 min=0.01 size=0.01 lev=100",
        "okx_swap ETH-USDT-SWAP ETH ticks=0.01 step=0.1 min=0.1 size=0.1 lev=100",
    };
    EXPECT_EQ(described(*catalog_->snapshot()), loaded);

    const auto before = catalog_->snapshot();
    // The connection closes before an answer, so there is no body to read and the error text comes
    // from the transport; below, just the start of the line is compared.
    serve(FakeResponse{.status = 503, .fault = FakeResponse::Fault::CloseWithoutAnswer});
    load("okx_swap");
    const auto lines = log_texts(*log_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "инструменты OKX: Futures: 2");
    EXPECT_TRUE(lines[1].starts_with("OKX: Futures: список инструментов ERROR ")) << lines[1];
    EXPECT_EQ(catalog_->snapshot(), before);
    EXPECT_EQ(described(*catalog_->snapshot()), loaded);
}

TEST(InstrumentLoadRequestsTest, AsksForEachVenueOncePerRun) {
    const auto connections_of = [](std::vector<std::string> ids) {
        std::vector<ConnectionProfile> out;
        for (std::string& id : ids) out.push_back(connection_to(std::move(id)));
        return out;
    };
    struct Step {
        std::vector<std::string> connections;
        std::vector<std::string> started;
    };
    // One run: each step is a frame with the connections saved at that time.
    const Step steps[] = {
        {{"binance_usdm", "vornex", "binanse_usdm", "binance_usdm", "bybit_linear"},
         {"binance_usdm", "bybit_linear"}},
        {{"binance_usdm", "vornex", "binanse_usdm", "binance_usdm", "bybit_linear"}, {}},
        {{"binance_spot", "bybit_linear"}, {"binance_spot"}},
        {{}, {}},
        {{"binance_usdm"}, {}},  // removed and added again: still once per run
    };
    // One object serves all steps, because it remembers the venues already started. Rebuilt for
    // each frame, it would start the same loads again.
    InstrumentLoadRequests requests;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Step 0 names binance_usdm twice and gets it once; vornex and binanse_usdm are passed
        // over, having no list. In step 2 only binance_spot is new.
        EXPECT_EQ(requests.take_new(connections_of(steps[i].connections)), steps[i].started);
    }
}

// A failed load is not retried on later frames either.
TEST_F(InstrumentTaskTest, StartedLoadsRunOncePerVenue) {
    serve(FakeResponse{.status = 500, .body = R"({"code":-1,"msg":"down"})"});
    // vornex has no instrument list, so it is passed over in silence: it adds neither a request
    // nor a log line.
    const std::vector<ConnectionProfile> connections = {connection_to("binance_usdm"),
                                                        connection_to("vornex")};
    InstrumentLoadRequests requests;
    // Calls repeated before the first load has ended must not start it again, so the venue has to
    // be marked when the load starts, not when it ends.
    for (int frame = 0; frame < 3; ++frame)
        start_instrument_loads(runtime_, requests, connections, log_, catalog_);

    // Waiting for the outcome, not timing it: the deadline only keeps a broken run from hanging.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (log_->lines().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    // By now the failure is in the log; this further frame shows that a failed venue is not asked
    // again.
    start_instrument_loads(runtime_, requests, connections, log_, catalog_);
    runtime_.stop();

    EXPECT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(log_texts(*log_),
              std::vector<std::string>{
                  "Binance: USDT Futures: список инструментов ERROR exchangeInfo: no symbols"});
    EXPECT_TRUE(catalog_->snapshot()->empty());
}

}  // namespace
}  // namespace dudovevo
