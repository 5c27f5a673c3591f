/*
 * Checks how requests are signed for venues that need a JWT, a cookie or a bearer token, and how
 * login sessions are made, cached and renewed. The first tests sign with offline clients and
 * compare the result with fixed answers. The later ones send real requests to a loopback server,
 * whose handler records logins and decides which session is valid, while the tests move a shared
 * clock to reach expiry. The handler runs on another thread, so the venue's state is read and
 * changed under its mutex. The last handler recomputes each JWT signature and query hash itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"
#include "sessions/signing_fake_venue.hpp"
#include "sessions/venue_check_crypto.hpp"
#include "sessions/venue_client.hpp"
#include "venues/dispatch/login.hpp"
#include "venues/dispatch/sign_request.hpp"
#include "venues/grvt/login.hpp"
#include "venues/orangex/login.hpp"
#include "venues/request_text.hpp"
#include "venues/signing_input.hpp"
#include "venues/signing_inputs.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;

// The fixed answers depend on both values: the tokens below embed the key and are signed with the
// secret, and the fake GRVT login compares its body with a literal that contains the key. Changing
// either means recomputing them.
constexpr const char* kKey = "test-key";
constexpr const char* kSecret = "test-secret";

// The JWT answers can be fixed only while the nonce and the time stay the same from run to run,
// since both end up inside signed text.
class TokenSigningTest : public PinnedOrderIdTest {};

// Covers the claims that vary by case: with neither query nor body there is no query_hash at all,
// a query is hashed exactly as given, a JSON body is hashed as if it were a query, and bithumb
// also signs a timestamp.
TEST_F(TokenSigningTest, JwtKnownAnswers) {
    struct Case {
        const char* name;
        const char* venue_id;
        SignInput input;
        std::string url;
        std::string token;
    };
    // Each token: python3 -c 'import hmac,hashlib,base64,json
    //   u=lambda b: base64.urlsafe_b64encode(b).decode().rstrip("=")
    //   p={"access_key":"test-key","nonce":"01234567-89ab-cdef-0123-456789abcdef"}   # + the members below
    //   # qs and bithumb per case: p["query_hash"]=hashlib.sha512(qs.encode()).hexdigest();
    //   p["query_hash_alg"]="SHA512"; p["timestamp"]=1700000000123
    //   s=u(b"{\"alg\":\"HS256\",\"typ\":\"JWT\"}")+"."+u(json.dumps(p,separators=(",",":"),sort_keys=True).encode())
    //   print(s+"."+u(hmac.new(b"test-secret",s.encode(),hashlib.sha256).digest()))'
    const Case cases[] = {
        {"upbit, no query and no body: only access_key and nonce", "upbit_krw",
         input_of("GET", "/v1/accounts", "", ""), "https://api.upbit.com/v1/accounts",
         "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
         "eyJhY2Nlc3Nfa2V5IjoidGVzdC1rZXkiLCJub25jZSI6IjAxMjM0NTY3LTg5YWItY2RlZ"
         "i0wMTIzLTQ1Njc4OWFiY2RlZiJ9.TXaRzrLkgNadZYSk4G9L2cqUFTmeh6_0NdpymmQa1ms"},
        // qs = "market=KRW-BTC&state=wait"
        {"upbit, query hashed as given", "upbit_krw",
         input_of("GET", "/v1/orders", "market=KRW-BTC&state=wait", ""),
         "https://api.upbit.com/v1/orders?market=KRW-BTC&state=wait",
         "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
         "eyJhY2Nlc3Nfa2V5IjoidGVzdC1rZXkiLCJub25jZSI6IjAxMjM0NTY3LTg5YWItY2RlZ"
         "i0wMTIzLTQ1Njc4OWFiY2RlZiIsInF1ZXJ5X2hhc2giOiJmZjZiNzNiNWMwYTg1MmYzYTMwODQ1MTNkMTc1YjQzYTk2OTBlODUz"
         "NjljMDU5"
         "YWY3OGZkOWNlZWIyYTExNDFlNjA0ZDM0NWQzYWFlMjQ3YWQzMWE3NjdkZTcxZmRiMDQ4YWE4MDA0NWFmNjU3NDY3OTQyNDUxNzQ"
         "0YzBkNmF"
         "jZSIsInF1ZXJ5X2hhc2hfYWxnIjoiU0hBNTEyIn0.HYAVWYUhR3kBY4pNTwpR5i7XhrFxjeQFFOiVPVKqrl4"},
        // qs = "a=1&b=2"
        {"upbit, JSON body hashed as sorted pairs", "upbit_krw",
         input_of("POST", "/v1/orders", "", R"({"b":"2","a":1})"), "https://api.upbit.com/v1/orders",
         "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
         "eyJhY2Nlc3Nfa2V5IjoidGVzdC1rZXkiLCJub25jZSI6IjAxMjM0NTY3LTg5YWItY2RlZ"
         "i0wMTIzLTQ1Njc4OWFiY2RlZiIsInF1ZXJ5X2hhc2giOiJhYjZjMWVjNzg0OWU5OGFmOGQ1MGYwYmRiNjIyMWUzMDYzZmVhNTdm"
         "ODE4NGI5"
         "OGFjYmUwYjIxMTkwMjAxMDMyNjA4YjhjN2YxNDBhN2YxMDY5OWQzOWMyMWI2MDI2YmI4NjA5NjY4Yzk4YjczZGM0ZTcyM2M4ZDY"
         "3NjI1YTY"
         "5OCIsInF1ZXJ5X2hhc2hfYWxnIjoiU0hBNTEyIn0.SHl1W2zCsjzu77qofFd65tK_JywrB-0uHfv_q2gkCY4"},
        // qs = "market=KRW-BTC", bithumb
        {"bithumb adds the timestamp and has its own host", "bithumb_krw",
         input_of("GET", "/v1/orders/chance", "market=KRW-BTC", ""),
         "https://api.bithumb.com/v1/orders/chance?market=KRW-BTC",
         "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9."
         "eyJhY2Nlc3Nfa2V5IjoidGVzdC1rZXkiLCJub25jZSI6IjAxMjM0NTY3LTg5YWItY2RlZ"
         "i0wMTIzLTQ1Njc4OWFiY2RlZiIsInF1ZXJ5X2hhc2giOiJiNzQ5ZGZjMmUxN2Y3NWU1YjQ2YzgxNjFmOTdmZTdjOTI5OGVkNDE2"
         "N2VhMjFj"
         "NWM5NGQxNjU3M2VmZDhhODAxMzUxNDcwYzBmZjFhOWEzZjFlNzYzZjgyNDk5NjgyMThjMDRjNTcxYzhiNDVhYTgwY2Q0NTg4ZTZ"
         "jNGJlMDc"
         "zOCIsInF1ZXJ5X2hhc2hfYWxnIjoiU0hBNTEyIiwidGltZXN0YW1wIjoxNzAwMDAwMDAwMTIzfQ."
         "Czerld0jqClzXxuWyKbgSmWCLFpfGL4O"
         "DRkUQ4EzgWU"},
    };
    // Each case gets a new client, so nothing kept by one client can affect the next token.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = offline_client(c.venue_id, kKey, kSecret);
        expect_request(sign_request(*client, c.input), c.input.method, c.url,
                       {{"Authorization", "Bearer " + c.token}}, "", true);
        // Looks at the table's token rather than the signed request: a padded token, or one in the
        // standard base64 alphabet, is a mistake in the expected value itself.
        EXPECT_EQ(c.token.find_first_of("=+/"), std::string::npos);
    }
}

// Both schemes turn each request into a POST and drop the query, which is why some inputs are GET
// with "ignored=1". They differ in the body: GRVT sends the text byte for byte, including the
// blank after a comma, while OrangeX parses it and writes it again inside an envelope with the
// params sorted by name.
TEST_F(TokenSigningTest, SessionSchemesKnownAnswers) {
    struct Case {
        const char* name;
        const char* signing_key;
        SignInput input;
        std::string url;
        HttpHeaders headers;
        std::string body;
    };
    const Case cases[] = {
        {"grvt, empty body posts {}",
         "grvt_perp",
         input_of("GET", "/full/v1/open_orders", "ignored=1", "", "gravity=abc123"),
         "https://trades.grvt.io/full/v1/open_orders",
         {{"Cookie", "gravity=abc123"}, {"X-Grvt-Account-Id", "ACC-9"}, {"Content-Type", "application/json"}},
         "{}"},
        {"grvt, body sent unchanged",
         "grvt_perp",
         input_of("POST", "/full/v1/cancel_order", "", R"({"sub_account_id":"7", "order_id":"0x1"})",
                  "gravity=abc123"),
         "https://trades.grvt.io/full/v1/cancel_order",
         {{"Cookie", "gravity=abc123"}, {"X-Grvt-Account-Id", "ACC-9"}, {"Content-Type", "application/json"}},
         R"({"sub_account_id":"7", "order_id":"0x1"})"},
        {"orangex, JSON-RPC object with the counter's id",
         "orangex_usdt",
         input_of("GET", "/private/buy", "ignored=1",
                  R"({"instrument_name":"BTC-USDT-PERPETUAL","amount":"1","type":"limit","price":"40000"})",
                  "tok-1"),
         "https://api.orangex.com/api/v1/private/buy",
         {{"Authorization", "bearer tok-1"}, {"Content-Type", "application/json"}},
         R"({"id":7,"jsonrpc":"2.0","method":"/private/buy","params":{"amount":"1",)"
         R"("instrument_name":"BTC-USDT-PERPETUAL","price":"40000","type":"limit"}})"},
        {"orangex, empty body gives empty params",
         "orangex_usdt",
         input_of("POST", "/private/get_positions", "", "", "tok-1"),
         "https://api.orangex.com/api/v1/private/get_positions",
         {{"Authorization", "bearer tok-1"}, {"Content-Type", "application/json"}},
         R"({"id":7,"jsonrpc":"2.0","method":"/private/get_positions","params":{}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = offline_client(c.signing_key, kKey, kSecret);
        // The counter is raised before it is used, so starting from 6 gives the id 7 that the
        // OrangeX bodies expect.
        client->request_counter = 6;
        // Set for both venues, but only the GRVT cases expect it as a header; OrangeX requests
        // must go out without it.
        client->set_login_account_id("ACC-9");
        expect_request(sign_request(*client, c.input), "POST", c.url, c.headers, c.body, false);
    }
}

// Signing for these two venues has to parse the body, one to build the hashed pairs and the other
// to nest it under params. Text that cannot be parsed must therefore fail at signing, with the
// parser's own message passed on unchanged.
TEST_F(TokenSigningTest, BodiesThatAreNotJsonAreRefusedBeforeSending) {
    const char* body = R"({"market":"KRW-BTC",)";
    // The parser's message is taken from a direct call, so the test does not depend on its
    // wording.
    auto parsed = parse_json(body);
    ASSERT_FALSE(parsed);
    auto upbit_client = offline_client("upbit_krw", kKey, kSecret);
    auto upbit = sign_request(*upbit_client, input_of("POST", "/v1/orders", "", body));
    ASSERT_FALSE(upbit);
    EXPECT_EQ(upbit.error().text, parsed.error().text);

    auto orangex_client = offline_client("orangex_usdt", kKey, kSecret);
    auto orangex = sign_request(*orangex_client, input_of("POST", "/private/buy", "", body, "tok"));
    ASSERT_FALSE(orangex);
    EXPECT_EQ(orangex.error().text, parsed.error().text);
}

// A refusal can show in the HTTP status or only in the body's error code, even under HTTP 200.
// Other errors, such as 2000 or 10001, must not count, because a new login would not cure them. A
// 401 from a venue without login sessions must not count either.
TEST_F(TokenSigningTest, RefusedSessionsAreRecognisedPerVenue) {
    struct Case {
        const char* signing_key;
        int status;
        const char* body;
        bool refused;
    };
    const Case cases[] = {
        {"grvt_perp", 401, "", true},
        {"grvt_perp", 200,
         R"({"code":1000,"message":"You need to authenticate prior to using this functionality"})", true},
        {"grvt_perp", 400, R"({"code":2000,"message":"Order is invalid"})", false},
        {"grvt_perp", 200, R"({"result":{}})", false},
        {"orangex_usdt", 401, "", true},
        {"orangex_usdt", 200, R"({"error":{"code":13009,"message":"unauthorized"}})", true},
        {"orangex_usdt", 200, R"({"error":{"code":10001,"message":"price too low"}})", false},
        {"orangex_usdt", 200, "<html>", false},
        {"upbit_krw", 401, "", false},
        {"okx_swap", 401, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signing_key) + " " + std::to_string(c.status) + " " + c.body);
        // The rule may be empty for a venue that has no login; the check below treats that as "not
        // refused".
        const auto rule = login_rule(*find_venue_id(c.signing_key));
        HttpResponse reply;
        reply.status = c.status;
        reply.body = c.body;
        EXPECT_EQ(rule && rule->refused(reply), c.refused);
    }
}

// A caller passes the token that was refused, and the login is cleared only if that token is still
// the current one. Say two requests fail with "gravity=old" and the first has already stored
// "gravity=new": the second one's late drop must leave the new session in place.
TEST_F(TokenSigningTest, DropSessionKeepsASessionMadeMeanwhile) {
    auto client = offline_client("grvt_perp", kKey, kSecret);
    client->store_login(LoginSession{"gravity=new", 5});
    client->drop_login("gravity=old");
    EXPECT_EQ(client->login().token, "gravity=new");
    client->drop_login("gravity=new");
    EXPECT_EQ(client->login().token, "");
    // The expiry is reset together with the token, so no old lifetime stays behind for an empty
    // session.
    EXPECT_EQ(client->login().expires_ms, 0);
}

// ---- Against loopback venues, with the session clock in the test's hands.

std::atomic<std::int64_t> g_now{1'700'000'000'000};
// A plain function, so that its address can serve as the session clock. The value behind it is
// atomic, so another thread may read it while a test moves the time.
std::int64_t test_clock() { return g_now.load(); }

// What one fake venue remembers between requests; the handler runs on the server's thread.
struct VenueState {
    // Guards the fields below, which the handler changes on the server's thread while a test reads
    // or changes them on its own.
    std::mutex mutex;
    // Counts login attempts, refused ones included, and also numbers the sessions handed out: the
    // second login gives "gravity=cookie-2" or "tok-2".
    int logins = 0;
    std::string valid_session;  // the one the venue accepts now
    std::vector<std::string> login_bodies;
    bool accept = true;  // false: every session is refused
};

// Each serve method points endpoints at the local server and installs a handler that works on the
// shared venue state. Tests then log in or send requests through a client and compare its cached
// session with what the venue counted.
class SessionFakeVenueTest : public SigningFakeVenueTest {
  protected:
    void SetUp() override {
        sources_.clock = &test_clock;
        // The clock is a global that tests push forward, so it has to be put back before each
        // test.
        g_now = 1'700'000'000'000;
    }

    int logins() {
        std::lock_guard lock(state_->mutex);
        return state_->logins;
    }
    // Clears only the venue's side. The client still holds a session that looks unexpired, so its
    // next request is sent with it and refused.
    void venue_forgets_sessions() {
        std::lock_guard lock(state_->mutex);
        state_->valid_session.clear();
    }

    // GRVT: the login answers with a "gravity" cookie (and others), the trading host wants it back.
    void serve_grvt(HeaderList login_headers = {}) {
        // Login and trading are separate endpoints, so both must be redirected to the same server.
        point_at_fake({Endpoint::GrvtAuth, Endpoint::GrvtTrading});
        // The handler keeps its own reference to the state. If a test later replaces state_, this
        // handler goes on using the old one until a new handler is installed.
        server_.set_handler([state = state_, login_headers](const RecordedRequest& r) -> FakeResponse {
            std::lock_guard lock(state->mutex);
            if (r.target == "/auth/api_key/login") {
                state->login_bodies.push_back(r.body);
                // Raised before the key is checked, so a refused login counts too.
                const int n = ++state->logins;
                // An exact text comparison: another member order or an added blank in the login
                // body would be refused.
                if (r.body != R"({"api_key":"test-key"})") {
                    return {.status = 401, .body = R"({"status":"failure","error":"invalid api key"})"};
                }
                // With custom headers the venue does not record a valid session, so this mode
                // suits tests of the login alone; trading calls after it would get 401.
                if (!login_headers.empty())
                    return {.headers = login_headers, .body = R"({"status":"success"})"};
                // Numbering makes each session distinct, so a test can tell a cached cookie from a
                // renewed one.
                const std::string cookie = "gravity=cookie-" + std::to_string(n);
                state->valid_session = cookie;
                // An unrelated cookie comes first and the wanted one carries attributes. The
                // client must pick the right header and cut it at ';', because the venue compares
                // the returned Cookie with the bare "gravity=cookie-1".
                return {.headers = {{"Set-Cookie", "_ga=1; Path=/"},
                                    {"Set-Cookie", cookie + "; Path=/; Domain=grvt.io; HttpOnly"},
                                    {"X-Grvt-Account-Id", "ACC-" + std::to_string(n)}},
                        .body = R"({"status":"success"})"};
            }
            // The account id must belong to the latest login. After a second login, cookie-2 sent
            // along with ACC-1 is refused, which catches a client that renews the cookie but keeps
            // the old account id.
            const bool good = r.method == "POST" && state->accept && !state->valid_session.empty() &&
                              r.header("Cookie") == state->valid_session &&
                              r.header("X-Grvt-Account-Id") == "ACC-" + std::to_string(state->logins);
            if (!good) {
                return {
                    .status = 401,
                    .body =
                        R"({"code":1000,"message":"You need to authenticate prior to using this functionality",)"
                        R"("status":401})"};
            }
            return {.body = R"({"result":{"order_id":"0x1"}})"};
        });
    }

    // OrangeX: the login gives an access token with a lifetime; private calls want it as bearer.
    void serve_orangex(std::string expires_in = "3600") {
        // One endpoint serves both login and private calls here; the handler tells them apart by
        // the target.
        point_at_fake({Endpoint::OrangexRest});
        server_.set_handler([state = state_, expires_in](const RecordedRequest& r) -> FakeResponse {
            std::lock_guard lock(state->mutex);
            if (r.target == "/api/v1/public/auth") {
                state->login_bodies.push_back(r.body);
                const int n = ++state->logins;
                auto body = parse_json(r.body);
                // Only the secret is checked, and a wrong one is answered with HTTP 200 and an
                // error object, so a client that looked at the status alone would take it for a
                // success.
                if (!body ||
                    json_text(json_member(json_member(&*body, "params"), "client_secret")) != kSecret) {
                    return {
                        .body =
                            R"({"error":{"code":13004,"message":"invalid_credentials"},"id":1,"jsonrpc":"2.0"})"};
                }
                const std::string token = "tok-" + std::to_string(n);
                state->valid_session = token;
                std::string result = R"({"access_token":")" + token + R"(","scope":"session")";
                // The lifetime is pasted in as raw JSON text, so a test can pass a number, a
                // quoted string or null; an empty argument leaves the member out.
                if (!expires_in.empty()) result += R"(,"expires_in":)" + expires_in;
                return {.body = R"({"id":1,"jsonrpc":"2.0","result":)" + result + "}}"};
            }
            auto body = parse_json(r.body);
            // The body is tested before it is dereferenced. Its method must also match the URL:
            // "/api/v1" plus "/private/buy" has to equal the target "/api/v1/private/buy".
            const bool good = r.method == "POST" && state->accept && !state->valid_session.empty() &&
                              r.header("Authorization") == "bearer " + state->valid_session && body &&
                              "/api/v1" + json_text(json_member(*body, "method")) == r.target;
            // The refusal again comes with HTTP 200; only code 13009 in the body says that the
            // session is no longer accepted.
            if (!good)
                return {.body =
                            R"({"error":{"code":13009,"message":"unauthorized"},"id":2,"jsonrpc":"2.0"})"};
            // The body is known to have parsed at this point, since a request without a valid one
            // was refused above. The reply repeats the request's own id.
            return {.body = R"({"id":)" + json_text(json_member(*body, "id")) +
                            R"(,"jsonrpc":"2.0","result":{"order_id":"77"}})"};
        });
    }

    std::shared_ptr<VenueState> state_ = std::make_shared<VenueState>();
};

// Walks the clock over the 30-minute lifetime, 1'800'000 ms: one millisecond before the end the
// cookie is reused, and at the exact expiry time it already counts as expired.
TEST_F(SessionFakeVenueTest, GrvtLogsInOnceAndLogsInAgainWhenTheCookieExpires) {
    serve_grvt();
    auto client = client_of("grvt_perp", kKey, kSecret);
    auto first = await(grvt::login(*client));
    ASSERT_TRUE(first) << first.error().text;
    EXPECT_EQ(*first, "gravity=cookie-1");
    EXPECT_EQ(client->login_account_id(), "ACC-1");
    EXPECT_EQ(client->login().expires_ms, g_now + 1'800'000);

    g_now += 1'799'999;
    auto cached = await(grvt::login(*client));
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, "gravity=cookie-1");
    EXPECT_EQ(logins(), 1);

    g_now += 1;
    auto renewed = await(grvt::login(*client));
    ASSERT_TRUE(renewed);
    EXPECT_EQ(*renewed, "gravity=cookie-2");
    // The account id must be replaced together with the cookie, since the venue checks the two as
    // a pair.
    EXPECT_EQ(client->login_account_id(), "ACC-2");
    EXPECT_EQ(logins(), 2);

    const auto requests = server_.requests();
    // Three login calls but two requests: the cached answer caused no traffic.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
}

// Covers how the cookie is chosen when several Set-Cookie headers arrive. Header names match in
// any case, but the cookie's name must be exactly "gravity". A non-ASCII account id is treated
// like an absent one and leaves the id empty, without failing the login.
TEST_F(SessionFakeVenueTest, GrvtPicksTheGravityCookieAmongTheLoginHeaders) {
    struct Case {
        const char* name;
        HeaderList headers;
        std::string cookie;
        std::string account_id;
    };
    const Case cases[] = {
        {"another cookie first, attributes after ';'",
         {{"Set-Cookie", "_cfuvid=x; Path=/"},
          {"Set-Cookie", "gravity=g1; Path=/; HttpOnly"},
          {"X-Grvt-Account-Id", "A1"}},
         "gravity=g1",
         "A1"},
        {"blanks around the part are trimmed, the header name in any case",
         {{"SET-COOKIE", "  gravity=g2 ; Secure"}, {"x-grvt-account-id", "A2"}},
         "gravity=g2",
         "A2"},
        {"a value with a byte beyond ASCII is skipped, the next one taken",
         {{"Set-Cookie", "gravity=caf\xc3\xa9; Path=/"},
          {"Set-Cookie", "gravity=g3"},
          {"X-Grvt-Account-Id", "\xc3\xa9"}},
         "gravity=g3",
         ""},
        {"the name is compared as written",
         {{"Set-Cookie", "Gravity=no"}, {"Set-Cookie", "gravity=g4"}},
         "gravity=g4",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installs a handler with this case's headers; the new client below has no cached cookie,
        // so it really logs in.
        serve_grvt(c.headers);
        auto client = client_of("grvt_perp", kKey, kSecret);
        auto cookie = await(grvt::login(*client));
        ASSERT_TRUE(cookie) << cookie.error().text;
        EXPECT_EQ(*cookie, c.cookie);
        EXPECT_EQ(client->login_account_id(), c.account_id);
    }
}

// The error text holds at most 120 characters of the venue's reply followed by the status, so the
// 200-character body is cut to 120. After each failure the token must stay empty, or later
// requests would reuse a session that was never given.
TEST_F(SessionFakeVenueTest, GrvtLoginWithoutTheCookieFailsAndCachesNothing) {
    const std::string long_body(200, 'x');
    point_at_fake({Endpoint::GrvtAuth});
    auto client = client_of("grvt_perp", kKey, kSecret);
    // The venue answers 200 with a body but no gravity cookie.
    server_.push_response({.headers = {{"Set-Cookie", "_ga=1"}}, .body = long_body});
    auto failed = await(grvt::login(*client));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text, "вход по API key не удался: " + std::string(120, 'x') + " (HTTP 200 OK)");
    EXPECT_EQ(client->login().token, "");

    // A Cyrillic body is cut by characters, not bytes.
    std::string cyrillic;
    // This letter takes two bytes in UTF-8, so 120 characters are 240 bytes. A cut at 120 bytes
    // would keep only 60 letters.
    for (int i = 0; i < 130; ++i) cyrillic += "ж";
    server_.push_response({.status = 403, .body = cyrillic});
    auto forbidden = await(grvt::login(*client));
    ASSERT_FALSE(forbidden);
    std::string first_120;
    for (int i = 0; i < 120; ++i) first_120 += "ж";
    EXPECT_EQ(forbidden.error().text, "вход по API key не удался: " + first_120 + " (HTTP 403 Forbidden)");
    EXPECT_EQ(client->login().token, "");

    // 599 has no standard reason phrase, so the text falls back to a placeholder. The
    // two-character body is below the limit and appears whole.
    server_.push_response({.status = 599, .body = "{}"});
    auto odd_status = await(grvt::login(*client));
    ASSERT_FALSE(odd_status);
    EXPECT_EQ(odd_status.error().text, "вход по API key не удался: {} (HTTP 599 <unknown status code>)");
}

TEST_F(SessionFakeVenueTest, LoginsThatCannotBeSentGiveTheHttpClientsText) {
    std::string closed_base;
    {
        // Lives only inside this block. Once it is destroyed, its port has no listener, which
        // gives an address where connecting should fail.
        FakeHttpServer gone;
        closed_base = "http://127.0.0.1:" + std::to_string(gone.port());
    }
    ASSERT_TRUE(
        set_endpoint_overrides({{std::string(endpoint_row(Endpoint::GrvtAuth).base), closed_base},
                                {std::string(endpoint_row(Endpoint::OrangexRest).base), closed_base}}));
    auto grvt = client_of("grvt_perp", kKey, kSecret);
    auto orangex = client_of("orangex_usdt", kKey, kSecret);
    HttpRequest direct;
    direct.method = "POST";
    direct.url = closed_base + "/auth/api_key/login";
    // A plain request to the same address supplies the expected message, so the test needs no
    // fixed wording for a network error, only that both logins pass it on unchanged.
    auto expected = await(grvt->http_client()->send(direct));
    ASSERT_FALSE(expected);

    auto grvt_login = await(grvt::login(*grvt));
    ASSERT_FALSE(grvt_login);
    EXPECT_EQ(grvt_login.error().text, expected.error().text);
    auto orangex_login = await(orangex::login(*orangex));
    ASSERT_FALSE(orangex_login);
    EXPECT_EQ(orangex_login.error().text, expected.error().text);
    EXPECT_EQ(grvt->login().token, "");
    EXPECT_EQ(orangex->login().token, "");
}

// Each case logs in, checks the expiry, then steps to one millisecond before it and to the expiry
// itself. The clock and the login count carry over between cases, so the checks are relative to
// their current values.
TEST_F(SessionFakeVenueTest, OrangexTokenLifetimeAndRenewal) {
    struct Case {
        std::string expires_in;  // JSON text of the member, empty for none
        std::int64_t expiry_after_ms;
    };
    // The session ends 60 seconds before the venue's own limit but lasts at least 60 seconds: 3600
    // gives 3540 s, and 30 gives 60 s. A quoted number is read like a plain one, 7200.9 loses its
    // fraction and gives 7140 s, and a missing, null or non-numeric value gets the minimum.
    const Case cases[] = {
        {"3600", 3'540'000},   {R"("3600")", 3'540'000}, {"30", 60'000},   {"", 60'000},
        {R"("soon")", 60'000}, {"7200.9", 7'140'000},    {"null", 60'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("expires_in " + c.expires_in);
        serve_orangex(c.expires_in);
        auto client = client_of("orangex_usdt", kKey, kSecret);
        auto token = await(orangex::login(*client));
        ASSERT_TRUE(token) << token.error().text;
        EXPECT_EQ(client->login().expires_ms, g_now + c.expiry_after_ms);

        const int before = logins();
        g_now += c.expiry_after_ms - 1;
        auto cached = await(orangex::login(*client));
        ASSERT_TRUE(cached);
        EXPECT_EQ(*cached, *token);
        EXPECT_EQ(logins(), before);
        g_now += 1;
        auto renewed = await(orangex::login(*client));
        ASSERT_TRUE(renewed);
        EXPECT_NE(*renewed, *token);
        EXPECT_EQ(logins(), before + 1);
    }
    // The recorded bodies are read directly here, so the test takes the lock that the helper
    // methods otherwise take.
    std::lock_guard lock(state_->mutex);
    EXPECT_EQ(state_->login_bodies.front(),
              R"({"id":1,"jsonrpc":"2.0","method":"/public/auth","params":{"client_id":"test-key",)"
              R"("client_secret":"test-secret","grant_type":"client_credentials"}})");
}

// Two ways to fail under HTTP 200: an error object, shown as "code: message", and a result that
// has a lifetime but no access token. Neither may leave a session behind.
TEST_F(SessionFakeVenueTest, OrangexLoginFailuresCacheNothing) {
    serve_orangex();
    auto wrong = client_of("orangex_usdt", kKey, "wrong-secret");
    auto refused = await(orangex::login(*wrong));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "13004: invalid_credentials (HTTP 200 OK)");
    EXPECT_EQ(wrong->login().token, "");

    auto client = client_of("orangex_usdt", kKey, kSecret);
    // The queued reply is used for the next request in place of the installed handler, which would
    // have granted a token.
    server_.push_response({.body = R"({"id":1,"jsonrpc":"2.0","result":{"expires_in":3600}})"});
    auto no_token = await(orangex::login(*client));
    ASSERT_FALSE(no_token);
    EXPECT_EQ(no_token.error().text, "OrangeX: биржа не выдала токен");
    EXPECT_EQ(client->login().token, "");
}

// The login reply carries the access token, so its text must not reach stderr even with the debug
// variable set.
TEST_F(SessionFakeVenueTest, OrangexLoginReplyIsNeverEchoed) {
    serve_orangex();
    auto client = client_of("orangex_usdt", kKey, kSecret);
    ::setenv("DEZODA_DEBUG", "", 1);
    testing::internal::CaptureStderr();
    auto token = await(orangex::login(*client));
    const std::string echoed = testing::internal::GetCapturedStderr();
    ::unsetenv("DEZODA_DEBUG");
    // Checked only after the capture has ended and the variable is removed, because a failed
    // ASSERT returns at once and would leave both in place for later tests.
    ASSERT_TRUE(token) << token.error().text;
    EXPECT_EQ(echoed.find(*token), std::string::npos) << echoed;
}

// One row per venue for the tests below: the request to send, the result expected as JSON text,
// and the error text expected when the venue keeps refusing the session.
struct SessionVenue {
    const char* venue_id;
    const char* path;
    const char* body;
    const char* value;
    const char* refusal;
};

class SessionFrameTest : public SessionFakeVenueTest {
  protected:
    void serve_venue(const SessionVenue& v) {
        // A new state makes the login count start from zero for each venue. It must be created
        // before the handler is installed, because the handler copies the pointer at that moment.
        state_ = std::make_shared<VenueState>();
        if (std::string_view(v.venue_id) == "grvt_perp") {
            serve_grvt();
        } else {
            serve_orangex();
        }
    }
    // Logins still succeed after this, but the sessions they give are refused, so logging in again
    // cannot help.
    void reject_everything() {
        std::lock_guard lock(state_->mutex);
        state_->accept = false;
    }

    static const std::vector<SessionVenue>& venues() {
        static const std::vector<SessionVenue> all = {
            {"grvt_perp", "/full/v1/create_order", "", R"({"order_id":"0x1"})",
             "1000: You need to authenticate prior to using this functionality (HTTP 401 Unauthorized)"},
            {"orangex_usdt", "/private/buy", R"({"amount":"1","instrument_name":"BTC-USDT-PERPETUAL"})",
             R"({"order_id":"77"})", "13009: unauthorized (HTTP 200 OK)"},
        };
        return all;
    }
};

// Sends through the whole request path without an explicit login: the first request must log in by
// itself, and the next two must reuse that session.
TEST_F(SessionFrameTest, RequestsLogInOnceAndReuseTheSession) {
    for (const SessionVenue& v : venues()) {
        SCOPED_TRACE(v.venue_id);
        serve_venue(v);
        auto client = client_of(v.venue_id, kKey, kSecret);
        for (int i = 0; i < 3; ++i) {
            auto reply = signed_request(*client, "POST", v.path, "", v.body);
            ASSERT_TRUE(reply) << reply.error().text;
            EXPECT_EQ(json::serialize(*reply), v.value);
        }
        EXPECT_EQ(logins(), 1);
    }
}

TEST_F(SessionFrameTest, ASessionTheVenueRefusesIsMadeAgainOnce) {
    for (const SessionVenue& v : venues()) {
        SCOPED_TRACE(v.venue_id);
        serve_venue(v);
        auto client = client_of(v.venue_id, kKey, kSecret);
        // Makes the first session, so the login count is 1 before the venue forgets it.
        ASSERT_TRUE(signed_request(*client, "POST", v.path, "", v.body));

        // The venue ends the session before its expiry: one new login, the request sent again.
        venue_forgets_sessions();
        auto reply = signed_request(*client, "POST", v.path, "", v.body);
        ASSERT_TRUE(reply) << reply.error().text;
        EXPECT_EQ(json::serialize(*reply), v.value);
        EXPECT_EQ(logins(), 2);

        // Refused even right after a new login: one new login per request at most, then the venue's text.
        reject_everything();
        auto refused = signed_request(*client, "POST", v.path, "", v.body);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().text, v.refusal);
        // The count goes 1, 2, 3: the first request, the recovery after the venue forgot the
        // session, and a single new attempt here. A client that kept retrying would push it past
        // 3.
        EXPECT_EQ(logins(), 3);
    }
}

// JWT pieces are base64 with the URL-safe alphabet and no padding.
std::string url_safe(std::string text) {
    // Padding is removed afterwards, so "ab+/" becomes "ab-_" and "YQ==" becomes "YQ".
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}
std::string from_url_safe(std::string text) {
    // The reverse mapping; the padding is then restored up to a multiple of four, so "YQ" becomes
    // "YQ==" again before decoding.
    for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (text.size() % 4 != 0) text.push_back('=');
    return venue_check::base64_decoded(text);
}

// UpBit/Bithumb: the venue checks the JWT's signature and that its query hash covers what was sent.
FakeResponse upbit_venue(const RecordedRequest& r) {
    const FakeResponse refused{
        .status = 401, .body = R"({"error":{"message":"Invalid access key","name":"invalid_access_key"}})"};
    // A missing header becomes empty text, which fails the prefix test below and is refused like a
    // bad token.
    const std::string auth = r.header("Authorization").value_or("");
    if (!auth.starts_with("Bearer ")) return refused;
    const std::string token = auth.substr(7);
    // The last dot separates the signature; everything before it, header and payload together, is
    // the text that was signed.
    const std::size_t dot = token.rfind('.');
    const std::string signing_input = token.substr(0, dot);
    // The signature is recomputed with the test secret, so a client given another secret is
    // refused here, before its payload is looked at.
    if (url_safe(venue_check::base64(venue_check::hmac_bytes(EVP_sha256(), kSecret, signing_input))) !=
        token.substr(dot + 1))
        return refused;
    auto payload = parse_json(from_url_safe(signing_input.substr(signing_input.find('.') + 1)));
    if (!payload || json_text(json_member(*payload, "access_key")) != kKey) return refused;
    // Rebuilds the text that the hash should cover. A body takes precedence and is turned into
    // pairs joined by '&', as {"b":"2","a":1} becomes "a=1&b=2"; without a body it is whatever
    // follows '?' in the target.
    std::string query;
    if (!r.body.empty()) {
        auto body = parse_json(r.body);
        if (!body) return refused;
        for (const std::string& piece : query_pairs_of(*body)) query += (query.empty() ? "" : "&") + piece;
    } else if (const std::size_t q = r.target.find('?'); q != std::string::npos) {
        query = r.target.substr(q + 1);
    }
    const bool hashed = json_member(*payload, "query_hash") != nullptr;
    // The hash must be present exactly when there is something to hash: a request without query
    // and body must not carry one, and any other must.
    if (hashed != !query.empty()) return refused;
    if (hashed && json_text(json_member(*payload, "query_hash")) !=
                      venue_check::hex(venue_check::digest_bytes(EVP_sha512(), query)))
        return refused;
    // A UUID in text form has 32 hex digits and 4 hyphens, 36 characters in all; only the length
    // is checked.
    if (json_text(json_member(*payload, "nonce")).size() != 36) return refused;
    return {.body = R"({"uuid":"9ca023a5"})"};
}

// Here the venue derives the hash from what actually arrived, so a query or body that changed
// between signing and sending would be refused. The last case signs with another secret and
// expects the venue's error name and message.
TEST_F(SessionFakeVenueTest, UpbitAndBithumbThroughTheFrame) {
    struct Case {
        const char* venue_id;
        const char* method;
        const char* path;
        const char* query;
        const char* body;
        const char* secret;
        const char* expected;
        bool accepted;
    };
    const Case cases[] = {
        {"upbit_krw", "GET", "/v1/orders", "market=KRW-BTC&state=wait", "", kSecret, R"({"uuid":"9ca023a5"})",
         true},
        {"upbit_krw", "POST", "/v1/orders", "", R"({"market":"KRW-BTC","side":"bid","volume":"0.01"})",
         kSecret, R"({"uuid":"9ca023a5"})", true},
        {"bithumb_krw", "DELETE", "/v1/order", "uuid=9ca023a5", "", kSecret, R"({"uuid":"9ca023a5"})", true},
        {"upbit_krw", "GET", "/v1/accounts", "", "", "wrong-secret",
         "invalid_access_key: Invalid access key (HTTP 401 Unauthorized)", false},
    };
    point_at_fake({Endpoint::UpbitRest, Endpoint::BithumbRest});
    // One handler serves both hosts; it does not look at the timestamp that bithumb adds.
    server_.set_handler(upbit_venue);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.venue_id) + " " + c.method + " " + c.path);
        auto client = client_of(c.venue_id, kKey, c.secret);
        expect_reply(signed_request(*client, c.method, c.path, c.query, c.body), c.accepted, c.expected);
    }
    const auto requests = server_.requests();
    // One request per case, the refused one included: a 401 from these venues must not lead to a
    // second attempt.
    ASSERT_EQ(requests.size(), std::size(cases));
    // Requests are recorded in the order of the cases, so index 1 is the POST with a JSON body and
    // index 2 the bithumb DELETE.
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[2].method, "DELETE");
}

}  // namespace
}  // namespace dudovevo
