/*
 * Runs load_spot_meta against a local fake HTTP server and checks which USDC pairs it makes of a
 * reply, with their price ticks and size steps. The fixture redirects the API base and empties the
 * proxy registry, both global state that is reset after each test. A response has to be set before
 * load(), which blocks until the coroutine has stored its result. Replies that cannot be read as
 * JSON surface as errors, while JSON of an unexpected shape gives an empty list.
 */
#include "venues/hyperliquid/spot_meta.hpp"

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "support/loopback_proxy_record.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/venue_instrument_text.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;

using Pairs = Result<std::vector<hyperliquid::SpotPair>>;

// Listed out of order and with a stray element: tokens are found by "index", not by position.
constexpr const char* kTokens = R"([
    "junk",
    {"name":"PURR","index":1,"szDecimals":0},
    {"name":"USDC","index":0,"szDecimals":8},
    {"name":"HYPE","index":150,"szDecimals":2},
    {"name":"USDT","index":268,"szDecimals":2},
    {"name":"usdc","index":5,"szDecimals":2},
    {"index":7,"szDecimals":2},
    {"name":"BIG","index":9,"szDecimals":10},
    {"name":"FRAC","index":11,"szDecimals":"2.9"},
    {"name":"NEG","index":12,"szDecimals":-1.5}
])";

// universe is a bare list of entries, and the brackets are added here. contexts is a whole JSON
// value with its own brackets, so a case can pass something that is not an array; nullopt leaves
// the outer array with one element.
std::string reply_with(const std::string& universe, const std::optional<std::string>& contexts) {
    std::string out = std::string(R"([{"tokens":)") + kTokens + R"(,"universe":[)" + universe + "]}";
    if (contexts) out += "," + *contexts;
    return out + "]";
}

std::vector<std::string> described(const std::vector<hyperliquid::SpotPair>& pairs) {
    std::vector<std::string> out;
    for (const hyperliquid::SpotPair& p : pairs) {
        out.push_back(p.display + " " + p.coin + " " + p.base_name + " tick=" + json_double_text(p.tick) +
                      " step=" + json_double_text(p.step));
    }
    return out;
}

// The HyperLiquid API base points at one plain-HTTP fake on this machine.
class HlSpotMetaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on with the API
        // base still pointing at the real service.
        ASSERT_TRUE(point_bases_at({Endpoint::HyperliquidApi}, fake_base()));
        install_proxy_registry({});
    }
    void TearDown() override {
        install_proxy_registry({});
        clear_endpoint_overrides();
    }

    std::string fake_base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

    void serve(FakeResponse response) {
        // The handler gives the same answer to every request and holds its own copy of the
        // response, because it outlives this call.
        server_.set_handler([response](const RecordedRequest&) { return response; });
    }
    void serve_body(std::string body) { serve(FakeResponse{.body = std::move(body)}); }

    Pairs load() {
        std::optional<Pairs> out;
        // The coroutine writes through a pointer to the local out, which is sound because this
        // call waits for it to end. If it ends without storing a result, out stays empty and the
        // error below is returned instead.
        run_until_complete(runtime_, "hl-spot-meta", run_load(&out));
        return out ? std::move(*out) : Pairs(Error{"the load did not finish"});
    }

    static asio::awaitable<void> run_load(std::optional<Pairs>* out) {
        out->emplace(co_await hyperliquid::load_spot_meta());
    }

    // fetch_json's own answer for the same reply, to compare errors with.
    Result<boost::json::value> fetch_directly() {
        std::optional<Result<boost::json::value>> out;
        // The handler ignores what is asked, so this request meets the same reply as load()
        // although it is built by another function.
        run_until_complete(runtime_, "fetch",
                           run_fetch(venue_get_request(VenueId::HlSpot, fake_base() + "/info"), &out));
        return out ? std::move(*out) : Result<boost::json::value>(Error{"the fetch did not finish"});
    }

    static asio::awaitable<void> run_fetch(VenueRequest request,
                                           std::optional<Result<boost::json::value>>* out) {
        out->emplace(co_await fetch_json(std::move(request)));
    }

    FakeHttpServer server_;
    Runtime runtime_{2};
};

TEST_F(HlSpotMetaTest, PostsTheSpotMetaQueryToTheInfoEndpoint) {
    serve_body("[]");
    const auto pairs = load();
    ASSERT_TRUE(pairs) << pairs.error().text;
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/info");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body, R"({"type":"spotMetaAndAssetCtxs"})");
}

// A proxy that refuses connections shows whose client the request went out on.
TEST_F(HlSpotMetaTest, GoesThroughTheSpotVenuesProxy) {
    serve_body("[]");
    struct Case {
        const char* dead_venue;
        bool reaches_server;
    };
    const Case cases[] = {{"hl_spot", false}, {"hyperliquid", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dead_venue);
        // Each install replaces the whole registry. The second case depends on that: if the dead
        // hl_spot proxy were still there, the load would fail.
        install_proxy_registry({{c.dead_venue, loopback_proxy(ProxyKind::Http, closed_port())}});
        const auto pairs = load();
        EXPECT_EQ(pairs.has_value(), c.reaches_server) << (pairs ? "" : pairs.error().text);
    }
}

TEST_F(HlSpotMetaTest, FailuresAreFetchJsonsTextUnchanged) {
    struct Case {
        const char* name;
        FakeResponse response;
    };
    const Case cases[] = {
        {"html page", FakeResponse{.status = 502, .body = "<html><body>Bad Gateway</body></html>"}},
        {"empty body", FakeResponse{.body = ""}},
        {"closed without answer", FakeResponse{.fault = FakeResponse::Fault::CloseWithoutAnswer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.response);
        // The expected text is taken from fetch_json at run time, not written out here, so a
        // change to its wording does not break this test; only a difference between the two does.
        const auto expected = fetch_directly();
        ASSERT_FALSE(expected);
        const auto pairs = load();
        ASSERT_FALSE(pairs);
        EXPECT_EQ(pairs.error().text, expected.error().text);
    }
}

TEST_F(HlSpotMetaTest, RepliesOfAnotherShapeGiveNoPairs) {
    const char* bodies[] = {
        "{}",
        "null",
        "[]",
        "[1,2]",
        R"({"tokens":[],"universe":[{"name":"@1","tokens":[150,0]}]})",
        R"([{"tokens":[{"name":"USDC","index":0}]}])",
        R"([{"tokens":[{"name":"USDC","index":0}],"universe":{"name":"@1"}}])",
        // Without tokens no name is found.
        R"([{"universe":[{"name":"@1","tokens":[150,0]}]},[]])",
        R"([{"tokens":{"name":"HYPE","index":150},"universe":[{"name":"@1","tokens":[150,0]}]},[]])",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        // The replies carry status 500 and still load without error: a body that parses as JSON is
        // judged by its shape, not by the status code. The HTML page in the test above fails
        // because it does not parse.
        serve(FakeResponse{.status = 500, .body = body});
        const auto pairs = load();
        ASSERT_TRUE(pairs) << pairs.error().text;
        EXPECT_TRUE(pairs->empty());
    }
}

// With D the size decimals of the base token, step is 10^-D. The tick is the larger of the fifth
// significant figure of the price and 10^(D-8). For 1.2345 with D = 2 these are 1e-4 and 1e-6, so
// 1e-4. For 0.000012 with D = 0 they are 1e-9 and 1e-8, so 1e-8.
TEST_F(HlSpotMetaTest, ReadsPairsStepsAndTicks) {
    struct Case {
        const char* name;
        // Each entry's tokens are the base index, then the quote index: [150,0] is HYPE/USDC. An
        // absent or unusable index counts as 0, which is USDC, so [1] reads as PURR/USDC and no
        // tokens at all as USDC/USDC.
        std::string universe;
        // A context is matched by coin first and by position otherwise. @20 finds its mid 1.5 in
        // second place and gets 1e-4; going by position it would read 12345 and get 1.
        std::optional<std::string> contexts;
        std::vector<std::string> expected;
    };
    // Position means place in the full universe, skipped pairs included. @31 follows a USDT pair
    // that is dropped, yet takes the second context: 0.07 gives 1e-6, where the first, 7, would
    // give 1e-4. Size decimals are truncated toward zero, so "2.9" acts as 2 and -1.5 as -1, a
    // step of 10.
    const Case cases[] = {
        {"only exactly USDC quotes with a named base",
         R"({"name":"@1","tokens":[150,268]},{"name":"@2","tokens":[150,5]},{"name":"@3","tokens":[7,0]},
            {"name":"@4","tokens":[150,0]})",
         "[]",
         {"HYPE/USDC @4 HYPE tick=1 step=0.01"}},
        {"missing tokens use index 0 for both",
         R"({"name":"@5"})",
         "[]",
         {"USDC/USDC @5 USDC tick=1 step=1e-8"}},
        {"indices that are not non-negative integers count as 0",
         R"({"name":"@6","tokens":[1.0,0]},{"name":"@7","tokens":[-1,0]},{"name":"@8","tokens":["1",0]},
            {"name":"@9","tokens":[1]})",
         "[]",
         {"USDC/USDC @6 USDC tick=1 step=1e-8", "USDC/USDC @7 USDC tick=1 step=1e-8",
          "USDC/USDC @8 USDC tick=1 step=1e-8", "PURR/USDC @9 PURR tick=1 step=1"}},
        {"five figures of the mid price",
         R"({"name":"@10","tokens":[150,0]})",
         R"([{"coin":"@10","midPx":"1.2345","markPx":"9"}])",
         {"HYPE/USDC @10 HYPE tick=1e-4 step=0.01"}},
        {"the size floor wins over five figures",
         R"({"name":"PURR/USDC","tokens":[1,0]})",
         R"([{"coin":"PURR/USDC","midPx":"0.000012"}])",
         {"PURR/USDC PURR/USDC PURR tick=1e-8 step=1"}},
        {"mark price when the mid is not above 0",
         R"({"name":"@11","tokens":[1,0]},{"name":"@12","tokens":[1,0]},{"name":"@13","tokens":[1,0]},
            {"name":"@14","tokens":[1,0]})",
         R"([{"coin":"@11","midPx":"0","markPx":"0.5"},{"coin":"@12","markPx":0.5},
             {"coin":"@13","midPx":"abc","markPx":"0.5"},{"coin":"@14","midPx":-3,"markPx":"0.5"}])",
         {"PURR/USDC @11 PURR tick=1e-5 step=1", "PURR/USDC @12 PURR tick=1e-5 step=1",
          "PURR/USDC @13 PURR tick=1e-5 step=1", "PURR/USDC @14 PURR tick=1e-5 step=1"}},
        {"a context found by coin at another position",
         R"({"name":"@20","tokens":[150,0]},{"name":"@21","tokens":[150,0]})",
         R"([{"coin":"@21","midPx":"12345"},{"coin":"@20","midPx":"1.5"}])",
         {"HYPE/USDC @20 HYPE tick=1e-4 step=0.01", "HYPE/USDC @21 HYPE tick=1 step=0.01"}},
        {"a context by position when no coin matches",
         R"({"name":"@30","tokens":[150,0]},{"tokens":[150,0]})",
         R"([{"coin":"other","midPx":"2"},{"midPx":150}])",
         {"HYPE/USDC @30 HYPE tick=1e-4 step=0.01", "HYPE/USDC  HYPE tick=0.01 step=0.01"}},
        {"positions count skipped entries",
         R"({"name":"@1","tokens":[150,268]},{"name":"@31","tokens":[150,0]})",
         R"([{"midPx":"7"},{"midPx":"0.07"}])",
         {"HYPE/USDC @31 HYPE tick=1e-6 step=0.01"}},
        {"no context gives max(1, 10^(D-8))",
         R"({"name":"@40","tokens":[9,0]},{"name":"@41","tokens":[150,0]})",
         "[]",
         {"BIG/USDC @40 BIG tick=100 step=1e-10", "HYPE/USDC @41 HYPE tick=1 step=0.01"}},
        {"contexts not an array",
         R"({"name":"@42","tokens":[150,0]})",
         R"({"coin":"@42","midPx":"1.5"})",
         {"HYPE/USDC @42 HYPE tick=1 step=0.01"}},
        {"no contexts at all",
         R"({"name":"@43","tokens":[150,0]})",
         std::nullopt,
         {"HYPE/USDC @43 HYPE tick=1 step=0.01"}},
        {"size decimals read as numbers and truncated",
         R"({"name":"@50","tokens":[11,0]},{"name":"@51","tokens":[12,0]})",
         R"([{"coin":"@50","midPx":"1.2345"}])",
         {"FRAC/USDC @50 FRAC tick=1e-4 step=0.01", "NEG/USDC @51 NEG tick=1 step=10"}},
        {"universe order kept",
         R"({"name":"@61","tokens":[150,0]},{"name":"@60","tokens":[1,0]})",
         "[]",
         {"HYPE/USDC @61 HYPE tick=1 step=0.01", "PURR/USDC @60 PURR tick=1 step=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve_body(reply_with(c.universe, c.contexts));
        const auto pairs = load();
        ASSERT_TRUE(pairs) << pairs.error().text;
        EXPECT_EQ(described(*pairs), c.expected);
    }
}

}  // namespace
}  // namespace dudovevo
