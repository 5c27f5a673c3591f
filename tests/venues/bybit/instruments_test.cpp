/*
 * Runs the Bybit instrument loader against a fake HTTP server and checks its request, its choice
 * of proxy, the rows it keeps and the errors it returns. Each test sets the server's reply, then
 * calls load, which drives the coroutine on the fixture's runtime and hands back rows or an error.
 * The endpoint override and the proxy registry are shared state outside the fixture, so they are
 * set up before each test and cleared after it.
 */
#include "venues/bybit/instruments.hpp"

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
#include "support/loopback_proxy_record.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/venue_instrument_text.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;

using Rows = Result<std::vector<VenueInstrument>>;

// The list argument is the inside of the array, elements joined by commas; an empty string makes
// an empty list.
std::string reply_with(const std::string& list) {
    return R"({"retCode":0,"result":{"list":[)" + list + "]}}";
}

// The Bybit REST base points at one plain-HTTP fake on this machine.
class BybitInstrumentsTest : public ::testing::Test {
  protected:
    // The override is keyed by the endpoint's regular base address, so the loader runs unchanged
    // while its requests go to the fake's port. The registry is emptied so that requests go
    // straight there unless a test installs a proxy.
    void SetUp() override {
        const std::string fake = "http://127.0.0.1:" + std::to_string(server_.port());
        ASSERT_TRUE(set_endpoint_overrides({{std::string(endpoint_row(Endpoint::BybitRest).base), fake}}));
        install_proxy_registry({});
    }
    // Both settings outlive the fixture object. Left in place, they would send later tests to a
    // port whose server is gone, or through a dead proxy.
    void TearDown() override {
        install_proxy_registry({});
        clear_endpoint_overrides();
    }

    // The handler holds its own copy of the response and gives it to every request, so one call
    // serves several loads.
    void serve(FakeResponse response) {
        server_.set_handler([response](const RecordedRequest&) { return response; });
    }
    void serve_body(std::string body) { serve(FakeResponse{.body = std::move(body)}); }

    // Turns the asynchronous load into a plain call. The slot starts empty and is filled by
    // run_load, so a run that ends without a result becomes an error instead of a read from an
    // empty optional.
    Rows load(const std::string& category) {
        std::optional<Rows> out;
        run_until_complete(runtime_, "instruments-info", run_load(category, &out));
        return out ? std::move(*out) : Rows(Error{"the load did not finish"});
    }

    // The category is taken by value because a coroutine may still need it after its caller's
    // argument is gone. The pointer has no such cover: it refers to a local of load, which must
    // stay alive until the coroutine is done.
    static asio::awaitable<void> run_load(std::string category, std::optional<Rows>* out) {
        out->emplace(co_await bybit::load_instruments(std::move(category)));
    }

    // Members are destroyed in reverse order, so the runtime goes before the server it talks to.
    FakeHttpServer server_;
    Runtime runtime_{2};
};

TEST_F(BybitInstrumentsTest, AsksForTheCategorysFirstPage) {
    serve_body(reply_with(""));
    const char* categories[] = {"linear", "spot", "inverse"};
    std::size_t seen = 0;
    for (const char* category : categories) {
        SCOPED_TRACE(category);
        const auto rows = load(category);
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_TRUE(rows->empty());  // an empty list is no error
        const auto requests = server_.requests();
        // The server's record keeps growing across the loop, so each category must add exactly one
        // request to it.
        ASSERT_EQ(requests.size(), ++seen);
        EXPECT_EQ(requests.back().method, "GET");
        EXPECT_EQ(requests.back().target,
                  std::string("/v5/market/instruments-info?category=") + category + "&limit=1000");
        EXPECT_EQ(requests.back().body, "");
    }
}

// A proxy that refuses connections on one venue shows whose client a category went through.
TEST_F(BybitInstrumentsTest, SpotGoesThroughTheSpotVenueAndEverythingElseThroughLinear) {
    serve_body(reply_with(""));
    struct Case {
        const char* dead_venue;
        const char* category;
        bool reaches_server;
    };
    // Only the exact "spot" uses the spot venue; "Spot" and the empty category go through linear.
    // A load fails just when its own venue has the dead proxy, so the two venues' rows together
    // show which client was used.
    const Case cases[] = {
        {"bybit_spot", "spot", false},  {"bybit_spot", "linear", true},    {"bybit_spot", "inverse", true},
        {"bybit_linear", "spot", true}, {"bybit_linear", "linear", false}, {"bybit_linear", "Spot", false},
        {"bybit_linear", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dead_venue) + " / " + c.category);
        // Each round has to replace the earlier registry: the bybit_linear / spot case gets
        // through only if the dead bybit_spot proxy is no longer in force.
        install_proxy_registry({{c.dead_venue, loopback_proxy(ProxyKind::Http, closed_port())}});
        const auto rows = load(c.category);
        EXPECT_EQ(rows.has_value(), c.reaches_server) << (rows ? "" : rows.error().text);
    }
}

TEST_F(BybitInstrumentsTest, KeepsOnlyTradingUsdtMarketsOfTheCategory) {
    serve_body(reply_with(R"(
        {"symbol":"BTCUSDT","contractType":"LinearPerpetual","quoteCoin":"USDT","status":"Trading"},
        {"symbol":"BTC-27JUN25","contractType":"LinearFutures","quoteCoin":"USDT","status":"Trading"},
        {"symbol":"BTCPERP","contractType":"LinearPerpetual","quoteCoin":"USDC","status":"Trading"},
        {"symbol":"LUNAUSDT","contractType":"LinearPerpetual","quoteCoin":"USDT","status":"Closed"},
        {"symbol":"NEWUSDT","contractType":"LinearPerpetual","quoteCoin":"USDT","status":"PreLaunch"},
        {"symbol":"LOWUSDT","contractType":"LinearPerpetual","quoteCoin":"USDT","status":"trading"},
        {"symbol":"NUMUSDT","contractType":"LinearPerpetual","quoteCoin":"USDT","status":1},
        {"symbol":"ETHUSDT","quoteCoin":"USDT","status":"Trading"},
        {"symbol":"NOQUOTE","contractType":"LinearPerpetual","status":"Trading"},
        "BTCUSDT",
        42,
        {"symbol":"SOLUSDT","contractType":"LinearPerpetual","quoteCoin":"USDT","status":"Trading"},
        {"symbol":"BTCUSDT","contractType":"LinearPerpetual","quoteCoin":"USDT","status":"Trading"}
    )"));
    struct Case {
        const char* category;
        std::vector<std::string> kept;
    };
    // Rows come back in reply order, and the repeated BTCUSDT is not merged. Status and quote coin
    // are compared exactly in each category, which drops "trading", a numeric status and a missing
    // quote. The contract type separates the lists: spot keeps the dated future and the ETHUSDT
    // row without a type, while inverse filters just as linear does.
    const Case cases[] = {
        {"linear", {"BTCUSDT", "SOLUSDT", "BTCUSDT"}},
        // Spot is never asked for a contract type.
        {"spot", {"BTCUSDT", "BTC-27JUN25", "ETHUSDT", "SOLUSDT", "BTCUSDT"}},
        {"inverse", {"BTCUSDT", "SOLUSDT", "BTCUSDT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const auto rows = load(c.category);
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_EQ(symbols_of(*rows), c.kept);
    }
}

TEST_F(BybitInstrumentsTest, ReadsTickStepMinimumAndLeverage) {
    const std::string pass = R"("contractType":"LinearPerpetual","quoteCoin":"USDT","status":"Trading")";
    // Builds an element that passes the filters, so only the given members vary. The base coin is
    // the symbol's first three characters, BTC for BTCUSDT. Members are passed without a leading
    // comma, which is added here when there are some.
    const auto element = [&](const std::string& symbol, const std::string& members) {
        return R"({"symbol":")" + symbol + R"(","baseCoin":")" + symbol.substr(0, 3) + R"(",)" + pass +
               (members.empty() ? "" : "," + members) + "}";
    };
    serve_body(reply_with(
        element("BTCUSDT", R"("priceFilter":{"tickSize":"0.10"},)"
                           R"("lotSizeFilter":{"qtyStep":"0.001","minOrderQty":"0.001"},)"
                           R"("leverageFilter":{"maxLeverage":"100.00"})") +
        "," + element("AAAUSDT", R"("leverageFilter":{"maxLeverage":"12.50"})") + "," +
        element("BBBUSDT", R"("leverageFilter":{"maxLeverage":"0.5"})") + "," +
        element("CCCUSDT",
                R"("leverageFilter":{"maxLeverage":"99999999999"},"lotSizeFilter":{"minOrderQty":"abc"})") +
        "," + element("DDDUSDT", R"("leverageFilter":{"maxLeverage":50},"lotSizeFilter":{"minOrderQty":5})") +
        "," + element("EEEUSDT", R"("leverageFilter":{"maxLeverage":"x"},"priceFilter":{"tickSize":0.5})") +
        "," + element("FFFUSDT", R"("lotSizeFilter":{"qtyStep":1,"basePrecision":"0.000100"})") + "," +
        element("GGGUSDT", R"("lotSizeFilter":{"qtyStep":1,"basePrecision":1,"minOrderQty":"10"})") + "," +
        element("HHHUSDT", R"("priceFilter":{"tickSize":"5.000"},"lotSizeFilter":{"qtyStep":"100"})") + "," +
        element("IIIUSDT",
                R"("leverageFilter":{"maxLeverage":"-3"},"lotSizeFilter":{"minOrderQty":"1e-3"})") +
        "," + element("JJJUSDT", R"("priceFilter":"0.1","lotSizeFilter":["0.1"],"leverageFilter":"25")") +
        "," + R"({"symbol":7,"baseCoin":null,)" + pass + "}"));
    // Leverage drops its fraction and is held between 1 and 4294967295: "12.50" gives 12, "0.5"
    // and "-3" give 1. The step is qtyStep if that is a text, else basePrecision, else 1, so FFF
    // gets 0.0001 from "0.000100". An unreadable minimum gives 0. The last line starts with two
    // spaces because the numeric symbol and the null base coin both read as empty text, yet the
    // row is kept.
    const std::vector<std::string> expected = {
        "BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=100",
        "AAAUSDT AAA tick=0.01 step=1 min=0 size=1 lev=12",  // nothing but leverage: the defaults
        "BBBUSDT BBB tick=0.01 step=1 min=0 size=1 lev=1",
        "CCCUSDT CCC tick=0.01 step=1 min=0 size=1 lev=4294967295",
        "DDDUSDT DDD tick=0.01 step=1 min=0 size=1 lev=1",  // numbers count as missing
        "EEEUSDT EEE tick=0.01 step=1 min=0 size=1 lev=1",
        "FFFUSDT FFF tick=0.01 step=0.0001 min=0 size=1 lev=1",
        "GGGUSDT GGG tick=0.01 step=1 min=10 size=1 lev=1",
        "HHHUSDT HHH tick=5 step=100 min=0 size=1 lev=1",
        "IIIUSDT III tick=0.01 step=1 min=0.001 size=1 lev=1",
        "JJJUSDT JJJ tick=0.01 step=1 min=0 size=1 lev=1",  // filters that are not objects
        "  tick=0.01 step=1 min=0 size=1 lev=1",
    };
    // Both categories must give the same rows, so reading the values does not depend on the
    // category, only the filter does.
    for (const char* category : {"linear", "spot"}) {
        SCOPED_TRACE(category);
        const auto rows = load(category);
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_EQ(described(*rows), expected);
    }
}

// The status is never looked at; only the body decides.
TEST_F(BybitInstrumentsTest, ReportsRepliesWithoutAList) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string error;  // empty: the list of one row
    };
    // A JSON reply without an array at result.list gives one fixed message, even when Bybit sent a
    // retMsg of its own. A body that is not JSON gives the parser's text, taken from parse_json
    // here so that the two cannot drift apart. The last case has status 500 and still loads its
    // row.
    const Case cases[] = {
        {"error reply", 200, R"({"retCode":10001,"retMsg":"params error","result":{},"time":1})",
         "instruments-info: no list"},
        {"result null", 403, R"({"retCode":10002,"result":null})", "instruments-info: no list"},
        {"no result", 200, R"({"retCode":0})", "instruments-info: no list"},
        {"list not an array", 200, R"({"result":{"list":{"symbol":"BTCUSDT"}}})",
         "instruments-info: no list"},
        {"result an array", 200, R"({"result":[{"list":[]}]})", "instruments-info: no list"},
        {"top level an array", 200, R"([{"result":{"list":[]}}])", "instruments-info: no list"},
        {"html page", 502, "<html><body>Bad Gateway</body></html>",
         parse_json("<html><body>Bad Gateway</body></html>").error().text},
        {"empty body", 200, "", parse_json("").error().text},
        {"list under an error status", 500,
         R"({"result":{"list":[{"symbol":"BTCUSDT","contractType":"LinearPerpetual",)"
         R"("quoteCoin":"USDT","status":"Trading"}],"nextPageCursor":"abc"}})",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler is replaced for each case, while the server's record of requests runs on for
        // the count after the loop.
        serve(FakeResponse{.status = c.status, .body = c.body});
        const auto rows = load("linear");
        if (c.error.empty()) {
            ASSERT_TRUE(rows) << rows.error().text;
            EXPECT_EQ(symbols_of(*rows), std::vector<std::string>{"BTCUSDT"});
        } else {
            ASSERT_FALSE(rows);
            EXPECT_EQ(rows.error().text, c.error);
        }
    }
    // The paging cursor is not followed.
    EXPECT_EQ(server_.requests().size(), std::size(cases));
}

TEST_F(BybitInstrumentsTest, ATransportFailureKeepsTheHttpText) {
    // The connection is closed without an answer, so there is no body to judge. The error must
    // come from the transport and not be replaced by the message about a missing list.
    serve(FakeResponse{.fault = FakeResponse::Fault::CloseWithoutAnswer});
    const auto rows = load("spot");
    ASSERT_FALSE(rows);
    EXPECT_FALSE(rows.error().text.empty());
    EXPECT_NE(rows.error().text, "instruments-info: no list");
    // The error text must not show the address that was contacted.
    EXPECT_EQ(rows.error().text.find("127.0.0.1"), std::string::npos) << rows.error().text;
}

}  // namespace
}  // namespace dudovevo
