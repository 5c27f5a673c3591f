/*
 * Sends requests through a client to a loopback fake and checks both ends: what the server
 * recorded and what the caller gets back. A signed request passes through signing, sending and the
 * reply rule, and the tests break that path at different points to show what still goes out.
 * Replies have to be queued, or a handler set, before the request is made. The record keeps
 * growing during a test, so tests count from a starting size or look at the last entry.
 * SessionRetryTest adds a login step in front of the signed call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/clock.hpp"
#include "core/json.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "support/scoped_debug_env.hpp"
#include "venues/request_text.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo {
namespace {

// A successful call returns the data member alone, so tests compare with the inner array and not
// with this whole text.
constexpr const char* kOkxOk = R"({"code":"0","msg":"","data":[{"ordId":"42","sCode":"0","sMsg":""}]})";

// Position of a header in the request as received, or -1.
int header_index(const RecordedRequest& r, std::string_view name) {
    for (std::size_t i = 0; i < r.headers.size(); ++i) {
        const auto& h = r.headers[i].first;
        // The lengths are compared first because this form of std::equal reads as many characters
        // from name as h has. Letter case is ignored, as HTTP header names require.
        if (h.size() == name.size() && std::equal(h.begin(), h.end(), name.begin(), [](char a, char b) {
                return std::tolower(a) == std::tolower(b);
            })) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

class VenueSignedRequestTest : public SigningFakeVenueTest {
  protected:
    void SetUp() override {
        // Endpoints are redirected before a test creates its client.
        point_at_fake({Endpoint::OkxRest, Endpoint::OrangexRest, Endpoint::KucoinFuturesRest});
    }
};

TEST_F(VenueSignedRequestTest, QueryAndBodyFollowTheFrameRules) {
    struct Case {
        const char* name;
        const char* method;
        const char* query;
        const char* body;
        const char* target;
    };
    // The texts are chosen to reveal rewriting: the space in [1, 2] would vanish if the body were
    // parsed and written again. The lower-case method has to arrive in upper case.
    const Case cases[] = {
        {"nothing", "GET", "", "", "/api/v5/trade/order"},
        {"query only", "GET", "instId=BTC-USDT&ordId=42", "", "/api/v5/trade/order?instId=BTC-USDT&ordId=42"},
        {"body only", "POST", "", R"({"instId":"BTC-USDT","sz":"1"})", "/api/v5/trade/order"},
        {"both", "POST", "a=1", R"({"x":[1, 2]})", "/api/v5/trade/order?a=1"},
        {"lower-case method", "post", "", "{}", "/api/v5/trade/order"},
    };
    server_.set_handler([](const RecordedRequest&) { return json_reply(200, kOkxOk); });
    auto client = client_of("okx_swap", "key", "secret");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t seen = server_.requests().size();
        const auto result = signed_request(*client, c.method, "/api/v5/trade/order", c.query, c.body);
        ASSERT_TRUE(result) << result.error().text;
        EXPECT_EQ(write_json_sorted(*result), R"([{"ordId":"42","sCode":"0","sMsg":""}])");

        const auto requests = server_.requests();
        ASSERT_EQ(requests.size(), seen + 1);
        const auto& got = requests.back();
        EXPECT_EQ(got.target, c.target);
        EXPECT_EQ(got.body, c.body);
        std::string upper = c.method;
        // toupper is undefined for negative values, so the character goes through unsigned char
        // first.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(got.method, upper);
        const int sign = header_index(got, "OK-ACCESS-SIGN");
        const int content_type = header_index(got, "Content-Type");
        ASSERT_GE(sign, 0);
        // A request without a body must carry no content type at all, whatever its method.
        if (std::string(c.body).empty()) {
            EXPECT_EQ(content_type, -1);
        } else {
            // The position is checked as well as the presence: the content type follows the
            // signing headers.
            ASSERT_GT(content_type, header_index(got, "OK-ACCESS-PASSPHRASE"));
            EXPECT_EQ(got.headers[static_cast<std::size_t>(content_type)].second, "application/json");
        }
    }
}

TEST_F(VenueSignedRequestTest, OneTimeStampFromTheServerClock) {
    server_.set_handler([](const RecordedRequest&) { return json_reply(200, kOkxOk); });
    auto client = client_of("okx_swap", "key", "secret");
    // An hour behind is far more than the test takes, so a stamp taken from the plain local clock
    // would fall outside the bounds.
    client->server_time_offset_ms.store(-3'600'000);
    const std::int64_t before = now_ms() - 3'600'000;
    ASSERT_TRUE(signed_request(*client, "GET", "/api/v5/account/balance", "", ""));
    const std::int64_t after = now_ms() - 3'600'000;
    const auto stamp = server_.requests().back().header("OK-ACCESS-TIMESTAMP");
    ASSERT_TRUE(stamp);
    // Timestamps in one fixed-width layout sort as text in the order of time, so the strings are
    // compared without parsing.
    EXPECT_GE(*stamp, iso_timestamp_ms(before));
    EXPECT_LE(*stamp, iso_timestamp_ms(after));
}

TEST_F(VenueSignedRequestTest, VenueRefusalIsJudgedByTheReplyRule) {
    server_.push_response(json_reply(401, R"({"code":"50113","msg":"Invalid Sign","data":[]})"));
    auto client = client_of("okx_spot", "key", "secret");
    const auto result = signed_request(*client, "GET", "/api/v5/account/balance", "", "");
    ASSERT_FALSE(result);
    // The error joins the venue's own code and message with the HTTP status, which shows that the
    // body was read despite the 401.
    EXPECT_EQ(result.error().text, "50113: Invalid Sign (HTTP 401 Unauthorized)");
}

TEST_F(VenueSignedRequestTest, SendErrorPassesUnchangedWithoutAReplyCheck) {
    unsigned short closed_port = 0;
    {
        // The server takes a port and gives it up at the end of the block, which leaves an address
        // where nothing is expected to listen.
        FakeHttpServer gone;
        closed_port = gone.port();
    }
    const std::string closed = "http://127.0.0.1:" + std::to_string(closed_port);
    // Replaces the redirection from SetUp, and comes before the client is created.
    ASSERT_TRUE(set_endpoint_overrides({{std::string(endpoint_row(Endpoint::OkxRest).base), closed}}));
    auto client = client_of("okx_swap", "key", "secret");

    HttpRequest direct;
    direct.url = closed + "/api/v5/trade/order";
    // The same address is tried directly to obtain the expected error. Its wording can depend on
    // the system, so it is not written into the test.
    const auto expected = await(client->http_client()->send(direct));
    ASSERT_FALSE(expected);

    ScopedDebugEnv debug("1");  // a reply check would echo; a send error must not reach it
    testing::internal::CaptureStderr();
    const auto result = signed_request(*client, "POST", "/api/v5/trade/order", "", "{}");
    const std::string echoed = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text, expected.error().text);
    // Looks for the venue tag that starts an echo, so other output on standard error does not fail
    // the test.
    EXPECT_EQ(echoed.find("[okx_swap]"), std::string::npos) << echoed;
}

// The error names the signing venue, not the one asked for: hl_spot reports hyperliquid. It has to
// appear before anything is sent, which the empty record at the end confirms.
TEST_F(VenueSignedRequestTest, KeyWithoutSchemeSendsNothing) {
    // Named by the venue whose scheme they would sign with.
    const std::pair<const char*, const char*> venues[] = {
        {"hl_spot", "hyperliquid"},
        {"hyperliquid", "hyperliquid"},
        {"binance_usdm", "binance_usdm"},
        {"lighter_perp", "lighter_perp"},
    };
    for (const auto& [venue_id, key] : venues) {
        SCOPED_TRACE(venue_id);
        auto client = client_of(venue_id, "key", "secret");
        const auto result = signed_request(*client, "POST", "/api/v1/orders", "", "{}");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text, std::string(key) + ": no signing scheme");
    }
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(VenueSignedRequestTest, UnreadableBodyForAParsingSchemeSendsNothing) {
    auto client = client_of("orangex_usdt", "id", "secret");
    // A token valid for another hour removes the need to log in. Without it, a login request could
    // reach the server and the empty record below would prove nothing about the body.
    client->store_login(LoginSession{"cached-token", now_ms() + 3'600'000});
    const auto result = signed_request(*client, "POST", "/private/buy", "", "{oops");
    ASSERT_FALSE(result);
    // The text is the JSON parser's own message with its position; the pattern leaves the wording
    // open.
    EXPECT_THAT(result.error().text, ::testing::MatchesRegex(".+ at line [0-9]+ column [0-9]+"));
    EXPECT_TRUE(server_.requests().empty());
}

// OrangeX: login, the venue refuses the token, a fresh login, the request again; never more.
class SessionRetryTest : public VenueSignedRequestTest {
  protected:
    // Answers logins with a new token and refuses the first given number of other calls. The
    // handler works on this fixture's counters, so one call of serve is meant for one test.
    void serve(int refusals) {
        server_.set_handler([this, refusals](const RecordedRequest& r) {
            if (r.target == "/api/v1/public/auth") {
                // Numbering the tokens tok1, tok2 and so on lets a test see which login a request
                // relied on.
                const int n = ++logins_;
                return json_reply(200, R"({"jsonrpc":"2.0","id":1,"result":{"access_token":"tok)" +
                                           std::to_string(n) + R"(","expires_in":3600}})");
            }
            // The counter is compared before it rises: serve(1) refuses call 0 and accepts call 1.
            if (calls_++ < refusals) {
                return json_reply(200,
                                  R"({"jsonrpc":"2.0","error":{"code":13009,"message":"unauthorized"}})");
            }
            return json_reply(200, R"({"jsonrpc":"2.0","result":{"order_id":"7"}})");
        });
    }

    // Atomic, so that a handler running on another thread can count while the test reads.
    std::atomic<int> logins_{0};
    std::atomic<int> calls_{0};
};

TEST_F(SessionRetryTest, RefusedSessionIsMadeAgainOnce) {
    serve(1);
    auto client = client_of("orangex_usdt", "id", "secret");
    const auto result = signed_request(*client, "POST", "/private/buy", "", R"({"amount":"1"})");
    ASSERT_TRUE(result) << result.error().text;
    EXPECT_EQ(write_json_sorted(*result), R"({"order_id":"7"})");

    const auto requests = server_.requests();
    // Login, refused call, second login, accepted call. The indices used below depend on this
    // order.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].target, "/api/v1/public/auth");
    EXPECT_EQ(requests[1].header("Authorization"), "bearer tok1");
    EXPECT_EQ(requests[2].target, "/api/v1/public/auth");
    EXPECT_EQ(requests[3].header("Authorization"), "bearer tok2");
    // The scheme owns this body: the frame adds no second content type.
    const auto content_types = std::count_if(requests[3].headers.begin(), requests[3].headers.end(),
                                             [](const auto& h) { return h.first == "Content-Type"; });
    EXPECT_EQ(content_types, 1);
    // The renewed token replaces the refused one in the client, ready for later requests.
    EXPECT_EQ(client->login().token, "tok2");
}

TEST_F(SessionRetryTest, SecondRefusalIsTheVenuesError) {
    // One hundred refusals outlast the single retry. The total of four requests and two logins
    // then shows that the client stops by itself.
    serve(100);
    auto client = client_of("orangex_usdt", "id", "secret");
    const auto result = signed_request(*client, "POST", "/private/buy", "", "");
    ASSERT_FALSE(result);
    // The refusal came with HTTP 200, so the error is recognised from the body and the status is
    // merely reported.
    EXPECT_EQ(result.error().text, "13009: unauthorized (HTTP 200 OK)");
    EXPECT_EQ(server_.requests().size(), 4u);
    EXPECT_EQ(logins_.load(), 2);
}

TEST_F(SessionRetryTest, LoginFailureSendsNoRequest) {
    // This handler answers every target with the same failure, so a single recorded request shows
    // that the order was not sent after the failed login.
    server_.set_handler([](const RecordedRequest&) {
        return json_reply(400, R"({"jsonrpc":"2.0","error":{"code":10001,"message":"bad client"}})");
    });
    auto client = client_of("orangex_usdt", "id", "secret");
    const auto result = signed_request(*client, "POST", "/private/buy", "", "");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text, "10001: bad client (HTTP 400 Bad Request)");
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].target, "/api/v1/public/auth");
}

TEST_F(VenueSignedRequestTest, PublicGetIgnoresTheStatus) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool ok;
    };
    // Success depends on whether the body parses as JSON, not on the status. The 404 reply is
    // returned whole, including its error code, so a caller has to look into it.
    const Case cases[] = {
        {"json 404", 404, R"({"code":"404","msg":"not found"})", true},
        {"json 200", 200, R"([1,2])", true},
        {"html", 200, "<html><body>blocked</body></html>", false},
        {"empty", 502, "", false},
    };
    auto client = client_of("okx_swap", "key", "secret");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeResponse r;
        r.status = c.status;
        r.body = c.body;
        server_.push_response(r);
        const auto result = await(client->public_get_json(fake_base() + "/api/v5/public/instruments?x=1"));
        ASSERT_EQ(result.has_value(), c.ok);
        if (c.ok) {
            // Comparing with the raw body works because the sample texts already have sorted keys
            // and no spaces, the form the writer produces.
            EXPECT_EQ(write_json_sorted(*result), c.body);
        } else {
            EXPECT_THAT(result.error().text, ::testing::MatchesRegex(".+ at line [0-9]+ column [0-9]+"));
        }
        const auto got = server_.requests().back();
        EXPECT_EQ(got.method, "GET");
        EXPECT_EQ(got.target, "/api/v5/public/instruments?x=1");
        // A public request carries no signature, even though this client holds keys.
        EXPECT_EQ(header_index(got, "OK-ACCESS-SIGN"), -1);
    }
}

}  // namespace
}  // namespace dudovevo
