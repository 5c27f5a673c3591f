/*
 * Tests how the Vornex symbol list is parsed and how it is loaded into the catalogue. The parser
 * tests feed single elements and broken bodies to parse_instruments. The loading tests run
 * load_instruments against a fake server that stands in for the web API by an endpoint override.
 * For USDT and then USDC the loader tries the session form if it has a web client, falls back to
 * the public form when the session request is refused, merges the rows and writes one log line.
 * Proxies, endpoint overrides and the installed web client are process-wide, so the tests have to
 * undo them.
 */
#include "venues/vornex/instruments.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/log.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "sessions/vornex_web_session.hpp"
#include "support/fake_http_server.hpp"
#include "support/loopback_proxy_record.hpp"
#include "support/real_proxy.hpp"
#include "support/temp_home.hpp"
#include "transport/http_client.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/instrument_task.hpp"

namespace dudovevo {
namespace {

// Builds one list element with fixed steps, quantity, multiplier and leverage, so that tests only
// vary the symbol and the name. The arguments are pasted in without escaping and must not contain
// quotes or backslashes.
std::string element(const std::string& symbol, const std::string& name, const std::string& extra = "") {
    return R"({"symbolId":")" + symbol + R"(","symbolName":")" + name +
           R"(","digitMerge":"0.1,1","minTradeQuantity":"1","baseTokenFutures":{"contractMultiplier":"0.01",)"
           R"("maxLeverage":"100"})" +
           extra + "}";
}

std::string reply(const std::vector<std::string>& elements) {
    std::string list;
    // The comma goes in front of an element once the list has text, so one element gets none and
    // no elements give an empty array.
    for (const std::string& e : elements) list += (list.empty() ? "" : ",") + e;
    return R"({"code":200,"data":{"futuresSymbol":[)" + list + "]}}";
}

TEST(VornexInstrumentsTest, SplitsPriceSteps) {
    // The text splits into five pieces. Blanks around 10 are trimmed and the empty piece between
    // the two commas is dropped, leaving four steps.
    EXPECT_EQ(vornex::split_price_steps("0.1,1, 10 ,,100"),
              (std::vector<std::string>{"0.1", "1", "10", "100"}));
    EXPECT_EQ(vornex::split_price_steps(" , ,"), std::vector<std::string>{});
    EXPECT_EQ(vornex::split_price_steps(""), std::vector<std::string>{});
}

TEST(VornexInstrumentsTest, ReadsEachUsableElement) {
    struct Case {
        const char* name;
        std::string element;
        std::optional<InstrumentInfo> row;
    };
    // Numeric members are read from strings only; a JSON number counts as missing. A multiplier
    // that is missing, zero or negative becomes "1" and 1.0, an unusable or zero leverage becomes
    // 20, and an unreadable minimum quantity becomes 0. A leverage of "1e12" is held at
    // 4294967295, the highest 32-bit value. Only the symbol is required: without a string symbolId
    // the element gives no row.
    const Case cases[] = {
        {"all members",
         R"({"symbolId":"BTC-SWAP-USDT","symbolName":"BTCUSDT","digitMerge":"0.1,1, 10 ,,100",)"
         R"("minTradeQuantity":"0.5","baseTokenFutures":{"contractMultiplier":"0.001","maxLeverage":"125"}})",
         InstrumentInfo{
             "BTC-SWAP-USDT", "BTCUSDT", {"0.1", "1", "10", "100"}, "0.001", "vornex", 0.5, 0.001, 125}},
        {"zero multiplier, missing leverage",
         R"({"symbolId":"A","baseTokenFutures":{"contractMultiplier":"0"}})",
         InstrumentInfo{"A", "", {}, "1", "vornex", 0.0, 1.0, 20}},
        {"negative multiplier, zero leverage",
         R"({"symbolId":"B","baseTokenFutures":{"contractMultiplier":"-1","maxLeverage":"0"}})",
         InstrumentInfo{"B", "", {}, "1", "vornex", 0.0, 1.0, 20}},
        {"leverage not a number", R"({"symbolId":"C","baseTokenFutures":{"maxLeverage":"lots"}})",
         InstrumentInfo{"C", "", {}, "1", "vornex", 0.0, 1.0, 20}},
        {"huge leverage", R"({"symbolId":"D","baseTokenFutures":{"maxLeverage":"1e12"}})",
         InstrumentInfo{"D", "", {}, "1", "vornex", 0.0, 1.0, 4294967295u}},
        {"numbers count as missing",
         R"({"symbolId":"E","symbolName":7,"digitMerge":0.5,"minTradeQuantity":2,)"
         R"("baseTokenFutures":{"contractMultiplier":0.1,"maxLeverage":50}})",
         InstrumentInfo{"E", "", {}, "1", "vornex", 0.0, 1.0, 20}},
        {"min quantity not a number", R"({"symbolId":"F","minTradeQuantity":"x"})",
         InstrumentInfo{"F", "", {}, "1", "vornex", 0.0, 1.0, 20}},
        {"symbol a number", R"({"symbolId":5,"symbolName":"X"})", std::nullopt},
        {"no symbol", R"({"symbolName":"X"})", std::nullopt},
        {"not an object", R"("BTC")", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<InstrumentInfo> rows;
        vornex::parse_instruments(reply({c.element}), rows);
        if (c.row) {
            // Stops before rows[0] is read from an empty vector.
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0], *c.row);
        } else {
            EXPECT_TRUE(rows.empty());
        }
    }
}

TEST(VornexInstrumentsTest, UnusableBodiesAddNothingAndRowsAppend) {
    // The bodies fail at different depths: no JSON, a root that is no object, data that is no
    // object, a list that is an object, and no data at all.
    const std::string bodies[] = {
        "not json", "[]", R"({"data":[]})", R"({"data":{"futuresSymbol":{}}})", R"({"code":401,"msg":"x"})",
    };
    // The row already present shows that parse_instruments appends to the caller's vector.
    // Clearing it, even on a bad body, would lose KEEP.
    std::vector<InstrumentInfo> rows{InstrumentInfo{.symbol = "KEEP"}};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        vornex::parse_instruments(body, rows);
        EXPECT_EQ(rows.size(), 1u);
    }
    vornex::parse_instruments(reply({element("Z", "z"), element("Y", "y")}), rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].symbol, "Z");  // array order, after what was there
    EXPECT_EQ(rows[2].symbol, "Y");
}

class VornexListTest : public TempHomeTest {
  protected:
    // Points the web API at the fake server's port. The origin gets a made-up host because it is
    // only expected in the Origin and Referer headers, where the test can recognise it.
    void SetUp() override {
        install_proxy_registry({});
        ASSERT_TRUE(set_endpoint_overrides({
            {std::string(endpoint_row(Endpoint::VornexWebApi).base),
             "http://127.0.0.1:" + std::to_string(server_.port())},
            {std::string(endpoint_row(Endpoint::VornexWebOrigin).base), "https://web.example.test"},
        }));
    }
    // Overrides and proxies outlive the fixture, so they are removed here to keep them from
    // affecting later tests.
    void TearDown() override {
        clear_endpoint_overrides();
        install_proxy_registry({});
    }

    // The session form is refused, the public form answers by business type.
    void refuse_session_form() {
        // The token is looked for first because a session request also carries a business type and
        // would otherwise be answered as a public one. BTC is in both answers under different
        // names, which shows whose row wins the merge.
        server_.set_handler([](const RecordedRequest& r) {
            if (r.target.find("c_token=") != std::string::npos)
                return FakeResponse{.status = 403, .body = "no"};
            if (r.target.find("business_type=USDT") != std::string::npos) {
                return FakeResponse{.body = reply({element("ETH", "usdt-eth"), element("BTC", "usdt-btc")})};
            }
            return FakeResponse{.body = reply({element("BTC", "usdc-btc"), element("AAA", "usdc-aaa")})};
        });
    }

    // The proxy is looked up at this call and built into the client. A test that changes the
    // registry must do so first and then ask for a new client.
    std::shared_ptr<VornexWebClient> web_client() const {
        return std::make_shared<VornexWebClient>(
            "3", build_http_client(proxy_for("vornex")),
            VornexSession{.c_token = "tok", .d = "dev", .user_id = "u", .account_id = "a"});
    }

    // Waits for the load to finish, so callers can check the catalogue, the log and the recorded
    // requests straight afterwards. A null web client is a valid argument and leaves only the
    // public form.
    void load(std::shared_ptr<VornexWebClient> web) {
        run_until_complete(runtime_, "vornex-list", vornex::load_instruments(std::move(web), log_, catalog_));
    }

    std::vector<std::string> symbols_and_bases() const {
        std::vector<std::string> out;
        for (const InstrumentInfo& row : *catalog_->snapshot()) out.push_back(row.symbol + "=" + row.base);
        return out;
    }

    FakeHttpServer server_;
    Runtime runtime_{2};
    std::shared_ptr<LogBuffer> log_ = std::make_shared<LogBuffer>();
    std::shared_ptr<InstrumentCatalog> catalog_ = std::make_shared<InstrumentCatalog>();
};

// Two USDT rows and two USDC rows give three, since BTC occurs in both and keeps its USDT name.
// The rows are in symbol order although the server sends ETH before BTC.
const std::vector<std::string> kMerged = {"AAA=usdc-aaa", "BTC=usdt-btc", "ETH=usdt-eth"};

TEST_F(VornexListTest, FallsBackToPublicFormOnRefusedSession) {
    refuse_session_form();
    load(web_client());
    EXPECT_EQ(symbols_and_bases(), kMerged);
    ASSERT_EQ(log_->lines().size(), 1u);
    // The logged count is taken after the merge: 3, not the 4 rows received.
    EXPECT_NE(log_->lines()[0].find("инструменты Vornex: 3"), std::string::npos) << log_->lines()[0];

    const auto requests = server_.requests();
    // Two business types with two tries for each. The loop below indexes expected by request
    // number, so a fifth request must stop the test here.
    ASSERT_EQ(requests.size(), 4u);
    struct Expected {
        std::string starts;
        std::string ends;
        bool session;
    };
    // The session target has a varying value after "r=", so it is matched by its beginning and its
    // end. The order of the rows is checked too: the fallback for USDT comes before USDC is asked
    // for.
    const Expected expected[] = {
        {"/capi/v3/basic/symbol/futures?r=", "&c_token=tok&Platform=&business_type=USDT", true},
        {"/capi/v3/basic/symbol/futures?business_type=USDT&Platform=", "", false},
        {"/capi/v3/basic/symbol/futures?r=", "&c_token=tok&Platform=&business_type=USDC", true},
        {"/capi/v3/basic/symbol/futures?business_type=USDC&Platform=", "", false},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const RecordedRequest& r = requests[i];
        SCOPED_TRACE(r.target);
        EXPECT_TRUE(r.target.starts_with(expected[i].starts));
        EXPECT_TRUE(r.target.ends_with(expected[i].ends));
        // The public form has no varying part, so the whole target must equal the beginning. Its
        // empty end matches anything and would let extra parameters through.
        if (!expected[i].session) {
            EXPECT_EQ(r.target, expected[i].starts);
        }
        EXPECT_EQ(r.header("Origin"), "https://web.example.test");
        EXPECT_EQ(r.header("Referer"), "https://web.example.test/");
        EXPECT_EQ(r.header("platformId"), "30");
        EXPECT_EQ(r.header("channel"), "official");
        EXPECT_EQ(r.header("User-Agent"), std::string(kVornexUserAgent));
        // The cookie and the trace id belong to the session form; a fallback that still sent them
        // would fail here.
        EXPECT_EQ(r.header("Cookie").has_value(), expected[i].session);
        EXPECT_EQ(r.header("traceId").has_value(), expected[i].session);
    }
}

TEST_F(VornexListTest, SessionReplyWithoutDataDoesNotFallBack) {
    // The 401 is inside a body sent with HTTP status 200. The request itself has succeeded, so the
    // loader accepts the reply as one with no rows.
    server_.set_handler([](const RecordedRequest& r) {
        if (r.target.find("business_type=USDT") != std::string::npos) {
            return FakeResponse{.body = R"({"code":401,"msg":"login"})"};
        }
        return FakeResponse{.body = reply({element("X", "x")})};
    });
    load(web_client());
    EXPECT_EQ(symbols_and_bases(), std::vector<std::string>{"X=x"});
    // One session request for each business type. A third would mean that USDT had been tried
    // again in the public form.
    EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(VornexListTest, WithoutWebClientOnlyPublicForm) {
    refuse_session_form();
    load(nullptr);
    EXPECT_EQ(symbols_and_bases(), kMerged);
    EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(VornexListTest, NothingLoadedIsOneLogLineAndKeepsTheCatalogue) {
    // Puts a row in place first, so the test can tell a catalogue left alone from one replaced by
    // an empty list.
    catalog_->replace_venue_rows("vornex", {InstrumentInfo{"OLD", "", {"1"}, "1", "vornex", 0, 1, 1}});
    server_.set_handler([](const RecordedRequest&) { return FakeResponse{.status = 500, .body = "down"}; });
    load(web_client());
    // The row has an empty base, so nothing follows the equals sign.
    EXPECT_EQ(symbols_and_bases(), std::vector<std::string>{"OLD="});
    ASSERT_EQ(log_->lines().size(), 1u);
    EXPECT_NE(log_->lines()[0].find("Vornex symbol list ERROR: could not load"), std::string::npos);
}

TEST_F(VornexListTest, PublicFormReportsStatus) {
    server_.push_response(FakeResponse{.status = 403, .body = "denied"});
    std::optional<Result<std::string>> out;
    // The lambda captures nothing and takes the pointer as an argument. Arguments are kept in the
    // coroutine frame, while captures would live in the temporary lambda object.
    run_until_complete(runtime_, "fetch",
                       [](std::optional<Result<std::string>>* o) -> boost::asio::awaitable<void> {
                           o->emplace(co_await vornex::fetch_instruments("USDT"));
                       }(&out));
    ASSERT_TRUE(out);
    // Two layers are checked: the optional above shows that the coroutine ran to its end, this one
    // that its result is an error.
    ASSERT_FALSE(*out);
    EXPECT_EQ(out->error().text, "HTTP 403 Forbidden");
}

// Both forms go out through the venue's proxy: with it dead nothing reaches the venue, with it alive
// the fallback works as without one.
TEST_F(VornexListTest, BothFormsUseTheVenuesProxy) {
    refuse_session_form();
    {
        // The dead proxy must be installed before web_client() is called, because the client takes
        // its proxy when it is built.
        install_proxy_registry({{"vornex", loopback_proxy(ProxyKind::Http, closed_port())}});
        load(web_client());
        // Since no request arrives in this half, the count of 4 at the end belongs to the second
        // load alone.
        EXPECT_TRUE(server_.requests().empty());
        EXPECT_TRUE(catalog_->snapshot()->empty());
        ASSERT_EQ(log_->lines().size(), 1u);
        EXPECT_NE(log_->lines()[0].find("could not load"), std::string::npos);
    }
    auto proxy = RealProxy::start(RealProxyProgram::Microsocks, {});
    ASSERT_TRUE(proxy) << proxy.error().text;
    install_proxy_registry({{"vornex", loopback_proxy(ProxyKind::Socks5, (*proxy)->port())}});
    // A new client is needed here; the earlier one would still go through the dead proxy.
    load(web_client());
    EXPECT_EQ(symbols_and_bases(), kMerged);
    EXPECT_EQ(server_.requests().size(), 4u);
}

// The list is started once per run, with the installed web client.
TEST_F(VornexListTest, StartedOnceWithTheInstalledClient) {
    server_.set_handler(
        [](const RecordedRequest&) { return FakeResponse{.body = reply({element("X", "x")})}; });
    // The starter takes no client argument, so the client has to be installed before the first
    // start.
    install_vornex_web_access(web_client());
    InstrumentLoadRequests requests;
    // Stands for three frames asking for the same list. The requests object is shared by the
    // calls, which lets the second and third see that the load has been started.
    for (int frame = 0; frame < 3; ++frame) start_vornex_instrument_load(runtime_, requests, log_, catalog_);

    // Waiting for the outcome, not timing it: the deadline only keeps a broken run from hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (log_->lines().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The runtime is stopped before the catalogue and the requests are read, so that background
    // work doesn't change them during the checks.
    runtime_.stop();
    // Takes the process-wide client out again before the checks, so that a failed assertion can't
    // leave it for later tests.
    install_vornex_web_access(nullptr);

    EXPECT_EQ(symbols_and_bases(), std::vector<std::string>{"X=x"});
    const auto requests_seen = server_.requests();
    // One load makes two session requests, USDT and USDC. Loads repeated by the later frames would
    // add to this number.
    ASSERT_EQ(requests_seen.size(), 2u);
    for (const RecordedRequest& r : requests_seen)
        EXPECT_NE(r.target.find("&c_token=tok&"), std::string::npos);
}

}  // namespace
}  // namespace dudovevo
