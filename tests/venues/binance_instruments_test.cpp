/*
 * Runs the exchangeInfo loader against a local fake server and checks the instruments it builds
 * for four Binance-style venues. The fixture sends all their REST bases to that server, so a test
 * sets a reply with serve or serve_body, calls load with a venue's row, and looks at the rows, the
 * error or the recorded request. Many tests give one reply to several venues, which shows where
 * their rules differ. The last test calls binance_filter_value directly, without a server.
 */
#include "venues/binance_instruments.hpp"

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "venues/venue_instrument_text.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;

// The id must lead to a known row, since the pointer is followed without a test.
const BinanceFeedConfig& row(const char* venue_id) {
    return *find_binance_feed_config(venue_or_vornex(venue_id));
}

// Every Binance-style REST base points at one plain-HTTP fake on this machine.
class BinanceInstrumentsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The port is asked of the running server, so nothing here depends on a fixed number.
        const std::string fake = "http://127.0.0.1:" + std::to_string(server_.port());
        ASSERT_TRUE(point_bases_at({Endpoint::BinanceUsdmRest, Endpoint::BinanceSpotRest,
                                    Endpoint::BinanceCoinmRest, Endpoint::AsterRest},
                                   fake));
    }
    // Endpoint overrides are shared by the whole process; left in place, they would point later
    // tests at a server that is gone.
    void TearDown() override { clear_endpoint_overrides(); }

    void serve(FakeResponse response) {
        // The reply is captured by value because the handler is called after serve has returned.
        // It answers every request alike, whatever its path.
        server_.set_handler([response](const RecordedRequest&) { return response; });
    }
    void serve_body(std::string body) { serve(FakeResponse{.body = std::move(body)}); }

    // Turns the asynchronous load into a plain call. The coroutine writes through a pointer to the
    // local out, so out must live until the run ends. If nothing was written, the caller gets an
    // error to report rather than an empty optional.
    Result<std::vector<VenueInstrument>> load(const BinanceFeedConfig& config) {
        std::optional<Result<std::vector<VenueInstrument>>> out;
        run_until_complete(runtime_, "exchangeInfo", run_load(config, &out));
        return out ? std::move(*out) : Result<std::vector<VenueInstrument>>(Error{"the load did not finish"});
    }

    // The config is taken by value, so the coroutine owns a copy across its suspensions. A
    // reference could dangle if the caller's object went away first.
    static asio::awaitable<void> run_load(BinanceFeedConfig config,
                                          std::optional<Result<std::vector<VenueInstrument>>>* out) {
        out->emplace(co_await load_binance_exchange_info(config));
    }

    // Members are destroyed in reverse order, so runtime_ goes before the server it talks to.
    FakeHttpServer server_;
    Runtime runtime_{2};
};

TEST_F(BinanceInstrumentsTest, AsksEachVenueAtItsOwnAddress) {
    struct Case {
        const char* venue;
        const char* target;
    };
    const Case cases[] = {
        {"binance_usdm", "/fapi/v1/exchangeInfo"},
        {"binance_spot", "/api/v3/exchangeInfo?permissions=SPOT"},
        {"binance_coinm", "/dapi/v1/exchangeInfo"},
        {"aster_usdm", "/fapi/v1/exchangeInfo"},
    };
    serve_body(R"({"timezone":"UTC","symbols":[]})");
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        const auto rows = load(row(c.venue));
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_TRUE(rows->empty());  // an empty list is no error
        const auto requests = server_.requests();
        // The server keeps the requests of earlier rounds, so the count must rise by exactly one
        // per load. A retry or a second request would fail here.
        ASSERT_EQ(requests.size(), ++seen);
        EXPECT_EQ(requests.back().method, "GET");
        EXPECT_EQ(requests.back().target, c.target);
        EXPECT_EQ(requests.back().body, "");
    }
}

// Strict text comparisons per venue; the reply's order and repeats stay as they are.
TEST_F(BinanceInstrumentsTest, KeepsOnlyEachVenuesTradableMarkets) {
    // One reply that mixes the venues' shapes: status for some, contractStatus for others. It also
    // holds a numeric status, a status in small letters, a missing quote, a bare 42 and ZECUSDT
    // twice.
    serve_body(R"({"symbols":[
        {"symbol":"ZECUSDT","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT"},
        {"symbol":"BTCUSDT_250627","contractType":"CURRENT_QUARTER","status":"TRADING","quoteAsset":"USDT"},
        {"symbol":"LUNAUSDT","contractType":"PERPETUAL","status":"SETTLING","quoteAsset":"USDT"},
        {"symbol":"BTCFDUSD","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"FDUSD"},
        {"symbol":"BTCUSD_PERP","contractType":"PERPETUAL","contractStatus":"TRADING","quoteAsset":"USD"},
        {"symbol":"ETHUSD_PERP","contractType":"PERPETUAL","contractStatus":"PENDING_TRADING","quoteAsset":"USD"},
        {"symbol":"ETHUSD_250627","contractType":"CURRENT_QUARTER","contractStatus":"TRADING","quoteAsset":"USD"},
        {"symbol":"NUMUSDT","contractType":"PERPETUAL","status":1,"contractStatus":1,"quoteAsset":"USDT"},
        {"symbol":"LOWUSDT","contractType":"PERPETUAL","status":"trading","quoteAsset":"USDT"},
        {"symbol":"NOQUOTE","contractType":"PERPETUAL","status":"TRADING"},
        42,
        {"symbol":"BTCUSDT","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT"},
        {"symbol":"ZECUSDT","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT"}
    ]})");
    struct Case {
        const char* venue;
        std::vector<std::string> kept;
    };
    // The usdm and aster rows need PERPETUAL, a status of TRADING and a USDT quote. Spot ignores
    // contractType, so BTCUSDT_250627 stays. Coinm looks at contractStatus instead of status,
    // which leaves only BTCUSD_PERP. The second ZECUSDT is kept, so callers that need unique
    // symbols must see to it themselves.
    const Case cases[] = {
        {"binance_usdm", {"ZECUSDT", "BTCUSDT", "ZECUSDT"}},
        {"aster_usdm", {"ZECUSDT", "BTCUSDT", "ZECUSDT"}},
        {"binance_spot", {"ZECUSDT", "BTCUSDT_250627", "BTCUSDT", "ZECUSDT"}},
        {"binance_coinm", {"BTCUSD_PERP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        const auto rows = load(row(c.venue));
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_EQ(symbols_of(*rows), c.kept);
    }
}

TEST_F(BinanceInstrumentsTest, TurnsFiltersIntoSteps) {
    // Each element passes every venue's filter, so the venues differ only in how they build rows.
    const std::string pass = R"("contractType":"PERPETUAL","status":"TRADING","contractStatus":"TRADING",)"
                             R"("quoteAsset":"USDT")";
    // The elements go from complete to bare: both filters, whole-number steps, no LOT_SIZE, no
    // filters at all. ODDUSDT has a numeric baseAsset, a filter type in small letters, a tickSize
    // that is a number and a minQty that is no number.
    serve_body(R"({"symbols":[)"
               R"({"symbol":"BTCUSDT","baseAsset":"BTC",)" +
               pass +
               R"(,"filters":[)"
               R"({"filterType":"PRICE_FILTER","tickSize":"0.10000000","minPrice":"556.80"},)"
               R"({"filterType":"LOT_SIZE","stepSize":"0.00100000","minQty":"0.001"}]},)"
               R"({"symbol":"ETHUSDT","baseAsset":"ETH",)" +
               pass +
               R"(,"filters":[)"
               R"({"filterType":"PRICE_FILTER","tickSize":"1.00000000"},)"
               R"({"filterType":"LOT_SIZE","stepSize":"10","minQty":"10"}]},)"
               R"({"symbol":"BIGUSDT","baseAsset":"BIG",)" +
               pass +
               R"(,"filters":[)"
               R"({"filterType":"PRICE_FILTER","tickSize":"10"}]},)"
               R"({"symbol":"BAREUSDT","baseAsset":"BARE",)" +
               pass +
               R"(},)"
               R"({"symbol":"ODDUSDT","baseAsset":7,)" +
               pass +
               R"(,"filters":[)"
               R"({"filterType":"price_filter","tickSize":"0.5"},)"
               R"({"filterType":"PRICE_FILTER","tickSize":0.01},)"
               R"({"filterType":"LOT_SIZE","stepSize":"1.0","minQty":"abc"}]})"
               R"(]})");
    struct Case {
        const char* venue;
        std::vector<std::string> rows;
    };
    // Trailing zeros go only after the decimal point: 0.10000000 becomes 0.1 and 1.00000000
    // becomes 1, but 10 stays 10. A missing tick or step stays empty on usdm and spot, and "abc"
    // gives min=0. Coinm does not use LOT_SIZE: its step is always 0.00000001 and its min 0, and a
    // tick it cannot read falls back to 0.1. ODDUSDT has two spaces because its base is empty.
    // Leverage is 1 on spot and 125 on the others.
    const Case cases[] = {
        {"binance_usdm",
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=125",
          "ETHUSDT ETH tick=1 step=10 min=10 size=1 lev=125",
          "BIGUSDT BIG tick=10 step= min=0 size=1 lev=125",  // no LOT_SIZE
          "BAREUSDT BARE tick= step= min=0 size=1 lev=125",  // no filters at all
          "ODDUSDT  tick= step=1 min=0 size=1 lev=125"}},
        {"binance_spot",
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=1",
          "ETHUSDT ETH tick=1 step=10 min=10 size=1 lev=1", "BIGUSDT BIG tick=10 step= min=0 size=1 lev=1",
          "BAREUSDT BARE tick= step= min=0 size=1 lev=1", "ODDUSDT  tick= step=1 min=0 size=1 lev=1"}},
        {"binance_coinm",
         {"BTCUSDT BTC tick=0.1 step=0.00000001 min=0 size=1 lev=125",
          "ETHUSDT ETH tick=1 step=0.00000001 min=0 size=1 lev=125",
          "BIGUSDT BIG tick=10 step=0.00000001 min=0 size=1 lev=125",
          "BAREUSDT BARE tick=0.1 step=0.00000001 min=0 size=1 lev=125",
          "ODDUSDT  tick=0.1 step=0.00000001 min=0 size=1 lev=125"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        const auto rows = load(row(c.venue));
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_EQ(described(*rows), c.rows);
    }
}

// The status is never looked at; only the body decides.
TEST_F(BinanceInstrumentsTest, ReportsRepliesWithoutAList) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string error;  // empty: the list of one row
    };
    // A body that is no JSON passes on the parser's own text without the exchangeInfo prefix. That
    // text is taken from parse_json here, so its wording can change without breaking this test.
    // JSON without a symbols array gives one fixed error, which means the venue's own msg, such as
    // the one about the ban, does not reach the caller. The last case has status 500 and still
    // loads its row.
    const Case cases[] = {
        {"rate limit", 418, R"({"code":-1003,"msg":"Way too much request weight used; IP banned."})",
         "exchangeInfo: no symbols"},
        {"symbols not an array", 200, R"({"symbols":{"symbol":"BTCUSDT"}})", "exchangeInfo: no symbols"},
        {"top level an array", 200, R"([{"symbols":[]}])", "exchangeInfo: no symbols"},
        {"html page", 502, "<html><body>Bad Gateway</body></html>",
         parse_json("<html><body>Bad Gateway</body></html>").error().text},
        {"empty body", 200, "", parse_json("").error().text},
        {"list under an error status", 500,
         R"({"symbols":[{"symbol":"BTCUSDT","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT"}]})",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(FakeResponse{.status = c.status, .body = c.body});
        const auto rows = load(row("binance_usdm"));
        if (c.error.empty()) {
            ASSERT_TRUE(rows) << rows.error().text;
            EXPECT_EQ(symbols_of(*rows), std::vector<std::string>{"BTCUSDT"});
        } else {
            ASSERT_FALSE(rows);
            EXPECT_EQ(rows.error().text, c.error);
        }
    }
}

// With no answer there is no body to judge, so the error comes from the HTTP layer. The loader
// must hand it on without its exchangeInfo prefix, which marks replies that arrived but held no
// list. The text must not show the server's address either.
TEST_F(BinanceInstrumentsTest, ATransportFailureKeepsTheHttpText) {
    serve(FakeResponse{.fault = FakeResponse::Fault::CloseWithoutAnswer});
    const auto rows = load(row("binance_spot"));
    ASSERT_FALSE(rows);
    EXPECT_FALSE(rows.error().text.empty());
    EXPECT_EQ(rows.error().text.find("exchangeInfo"), std::string::npos) << rows.error().text;
    EXPECT_EQ(rows.error().text.find("127.0.0.1"), std::string::npos) << rows.error().text;
}

// Every miss gives an empty text, so a caller cannot tell a missing filter from a missing member
// or one of the wrong type. The number 1 is not turned into "1".
TEST(BinanceFilterValueTest, ReadsTheFirstFilterOfTheType) {
    struct Case {
        const char* name;
        const char* element;
        const char* type;
        const char* member;
        const char* value;
    };
    // The first filter of the right type settles the answer. If it lacks the member, the search
    // does not go on to the second, so the result is empty and not 0.5. Entries that are no
    // objects, or whose filterType is no text, are passed over, and the LOT_SIZE after them is
    // still found.
    const Case cases[] = {
        {"found", R"({"filters":[{"filterType":"LOT_SIZE","minQty":"0.001"}]})", "LOT_SIZE", "minQty",
         "0.001"},
        {"first of two wins",
         R"({"filters":[{"filterType":"PRICE_FILTER","tickSize":"0.1"},{"filterType":"PRICE_FILTER","tickSize":"0.5"}]})",
         "PRICE_FILTER", "tickSize", "0.1"},
        {"first of two lacks the member",
         R"({"filters":[{"filterType":"PRICE_FILTER"},{"filterType":"PRICE_FILTER","tickSize":"0.5"}]})",
         "PRICE_FILTER", "tickSize", ""},
        {"non-objects and odd types skipped",
         R"({"filters":[7,"LOT_SIZE",{"filterType":1},{"filterType":"LOT_SIZE","minQty":"2"}]})", "LOT_SIZE",
         "minQty", "2"},
        {"small letters differ", R"({"filters":[{"filterType":"lot_size","minQty":"1"}]})", "LOT_SIZE",
         "minQty", ""},
        {"member a number", R"({"filters":[{"filterType":"LOT_SIZE","minQty":1}]})", "LOT_SIZE", "minQty",
         ""},
        {"no such filter", R"({"filters":[{"filterType":"LOT_SIZE","minQty":"1"}]})", "MARKET_LOT_SIZE",
         "minQty", ""},
        {"filters not an array", R"({"filters":{"filterType":"LOT_SIZE","minQty":"1"}})", "LOT_SIZE",
         "minQty", ""},
        {"no filters", R"({"symbol":"BTCUSDT"})", "LOT_SIZE", "minQty", ""},
        {"element not an object", R"([{"filterType":"LOT_SIZE","minQty":"1"}])", "LOT_SIZE", "minQty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto element = parse_json(c.element);
        // A typing mistake in a literal stops the test here, instead of passing as one of the
        // cases that expect an empty value.
        ASSERT_TRUE(element) << element.error().text;
        EXPECT_EQ(binance_filter_value(*element, c.type, c.member), c.value);
    }
}

}  // namespace
}  // namespace dudovevo
