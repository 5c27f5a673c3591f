/*
 * Runs the check mode against a loopback HTTP server and compares both the printed lines and the
 * requests that went out. The fixture points the web API base at the server, a client is built
 * around a saved session, and run() drives the check to its end and returns everything it wrote as
 * one string. Lines and requests are then checked by index, so the tests depend on a fixed order:
 * summary, token trials, endpoints. The last two tests use no server and feed fixed input to the
 * line builders and the secret masking.
 */
#include "diagnostics/check_mode.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/task.hpp"
#include "sessions/vornex_requests.hpp"
#include "support/fake_http_server.hpp"
#include "support/output_lines.hpp"
#include "support/temp_home.hpp"
#include "transport/http_client.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

constexpr std::string_view kTokenA = "TOKA-7f3e9c1d2b";
constexpr std::string_view kTokenB = "TOKB-55aa66bb77";
constexpr std::string_view kDevice = "DEV-0a1b2c3d";
// Of the three c_token entries the middle one is blank and is not counted, so the summary reports
// 2 tokens of 15 characters each. The lang field lets a request be recognised as carrying the full
// cookie, and session_hint is a value that must be masked although it is neither a token nor the
// device.
const std::string kCookie = "lang=ru; c_token=" + std::string(kTokenA) + "; d=" + std::string(kDevice) +
                            "; c_token=   ; session_hint=SH-998877; c_token=" + std::string(kTokenB);

// Searches for the name together with its leading '&', so the first parameter after '?' is not
// found. An absent name gives an empty string. For the last parameter find returns npos, and
// substr clamps the resulting huge count to the end of the target.
std::string query_value(const std::string& target, std::string_view name) {
    const std::string key = "&" + std::string(name) + "=";
    const std::size_t at = target.find(key);
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size();
    return target.substr(start, target.find('&', start) - start);
}

// The web API base is a loopback fake; the client holds a saved session with a full cookie.
class CheckModeTest : public TempHomeTest {
  protected:
    void SetUp() override {
        install_proxy_registry({});
        ASSERT_TRUE(set_endpoint_overrides({
            {std::string(endpoint_row(Endpoint::VornexWebApi).base),
             "http://127.0.0.1:" + std::to_string(server_.port())},
        }));
    }
    void TearDown() override { clear_endpoint_overrides(); }

    // Each call makes a separate client with the device and first token that kCookie also holds,
    // so a used session can be compared with a fresh one. Passing nullopt leaves the session
    // without a full cookie.
    std::shared_ptr<VornexWebClient> client(std::optional<std::string> cookie) {
        return std::make_shared<VornexWebClient>("3", build_http_client(std::nullopt),
                                                 VornexSession{.c_token = std::string(kTokenA),
                                                               .d = std::string(kDevice),
                                                               .user_id = "U1",
                                                               .account_id = "A1",
                                                               .full_cookie = std::move(cookie)});
    }

    std::string run(const std::shared_ptr<VornexWebClient>& web) {
        auto out = std::make_shared<std::string>();
        run_until_complete(runtime_, "check", run_check(web, [out](std::string s) { *out += s; }));
        return *out;
    }

    FakeHttpServer server_;
    Runtime runtime_{2};
};

TEST_F(CheckModeTest, EachTokenWithBothCookiesThenTheFiveEndpoints) {
    const std::string big(10'000, 'b');
    server_.set_handler([&](const RecordedRequest& r) {
        if (r.target.starts_with("/capi/v1/futures/order/open_orders")) {
            // The minimal cookie has no lang field, so this tells the two kinds of trial apart and
            // the body reports which one arrived.
            const bool full = r.header("Cookie").value_or("").find("lang=ru") != std::string::npos;
            return FakeResponse{.body = "orders for " + std::string(full ? "full" : "fields") + " " +
                                        std::string(70, 'x')};
        }
        if (r.target.starts_with("/capi/v1/futures/order/position")) return FakeResponse{.body = big};
        return FakeResponse{.status = 500, .body = "down"};
    });
    const auto web = client(kCookie);
    const std::vector<std::string> lines = lines_of(run(web));

    // One summary line, 2 tokens with 2 cookies each, and 5 endpoints make 10 lines. The summary
    // needs no request, which is why 9 requests are expected below.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "c_token entries in cookie: 2 (lengths [15, 15])");
    // Token lines keep 60 characters of the body: "orders for full " takes 16, so 44 of the 70 x
    // remain, and "orders for fields " leaves room for 42.
    EXPECT_EQ(lines[1],
              "token #0 full cookie: OK " + ("orders for full " + std::string(70, 'x')).substr(0, 60));
    EXPECT_EQ(lines[2],
              "token #0 minimal cookie: OK " + ("orders for fields " + std::string(70, 'x')).substr(0, 60));
    EXPECT_EQ(lines[3],
              "token #1 full cookie: OK " + ("orders for full " + std::string(70, 'x')).substr(0, 60));
    EXPECT_EQ(lines[4],
              "token #1 minimal cookie: OK " + ("orders for fields " + std::string(70, 'x')).substr(0, 60));
    EXPECT_TRUE(lines[5].starts_with("open_orders: OK ")) << lines[5];
    EXPECT_TRUE(lines[6].starts_with("positions: OK ")) << lines[6];
    EXPECT_TRUE(lines[6].ends_with(" ms " + big));
    EXPECT_EQ(lines[7], "my_trades: ERROR HTTP 500 Internal Server Error: down");
    EXPECT_TRUE(lines[8].starts_with("assets: ERROR HTTP 500")) << lines[8];
    EXPECT_TRUE(lines[9].starts_with("fills_since_today: ERROR HTTP 500")) << lines[9];

    // What went out: the token of each trial, the full cookie and then the fields, the saved session last.
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 9u);
    struct Sent {
        std::string_view token;
        bool full_cookie;
    };
    const Sent sent[] = {{kTokenA, true}, {kTokenA, false}, {kTokenB, true}, {kTokenB, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(query_value(requests[i].target, "c_token"), sent[i].token);
        const std::string cookie = requests[i].header("Cookie").value_or("");
        // The full cookie must go out byte for byte, with both tokens in it. In the second token's
        // minimal trial the query and the cookie must both carry token B, although the saved
        // session holds token A.
        if (sent[i].full_cookie) {
            EXPECT_EQ(cookie, kCookie);
        } else {
            EXPECT_EQ(cookie.find("lang=ru"), std::string::npos) << cookie;
            EXPECT_NE(cookie.find(std::string(sent[i].token)), std::string::npos) << cookie;
        }
    }
    for (std::size_t i = 4; i < 9; ++i) {
        EXPECT_EQ(query_value(requests[i].target, "c_token"), kTokenA);
        EXPECT_EQ(requests[i].header("Cookie").value_or(""), kCookie);
    }
    // Endpoint requests start at index 4, so 6 is my_trades and 8 is fills_since_today. Parameters
    // without a value are still sent, as symbol_id, account_id and start_time show.
    EXPECT_TRUE(requests[6].target.starts_with("/bapi/v1/futures/order/my_trades?"));
    EXPECT_TRUE(requests[6].target.ends_with(
        "&time_range=14d&type=LIMIT&limit=20&symbol_id=&business_type=USDT&account_id=&start_time="));
    EXPECT_NE(requests[8].target.find("&limit=500&"), std::string::npos);
    // A fresh client supplies the expected session: the trials must not leave their token or
    // cookie behind in the client.
    EXPECT_EQ(web->session(), client(kCookie)->session());
}

TEST_F(CheckModeTest, LongErrorsAreCutAndNoLineHoldsASecret) {
    // The fake echoes the whole cookie and the token in its error body, then pads it to 1,000 characters.
    server_.set_handler([](const RecordedRequest& r) {
        std::string body = "refused " + r.header("Cookie").value_or("") + " token " + r.target + " ";
        // The sizes are unsigned, so the min keeps the subtraction from wrapping around: a body
        // already longer than 1,000 characters gets no padding instead of a huge one.
        body += std::string(1'000 - std::min<std::size_t>(body.size(), 1'000), 'e');
        return FakeResponse{.status = 403, .body = body};
    });
    const std::string out = run(client(kCookie));
    for (std::string_view secret : {kTokenA, kTokenB, kDevice, std::string_view("SH-998877")}) {
        EXPECT_EQ(out.find(secret), std::string::npos) << secret << "\n" << out;
    }
    const std::vector<std::string> lines = lines_of(out);
    ASSERT_EQ(lines.size(), 10u);
    for (std::size_t i = 1; i < 5; ++i) {
        const std::string detail = lines[i].substr(lines[i].find(": ") + 2);
        // The limit of 120 covers the whole detail, including the HTTP status prefix. The text is
        // ASCII here, so size() equals the number of characters.
        EXPECT_EQ(detail.size(), 120u) << lines[i];
        EXPECT_TRUE(detail.starts_with("HTTP 403 Forbidden: refused ")) << detail;
    }
    // vornex_get keeps the first 300 characters of a body, so the ERROR lines stop short of 400.
    const std::string error = lines[5].substr(std::string("open_orders: ERROR ").size());
    EXPECT_TRUE(error.starts_with("HTTP 403 Forbidden: refused ")) << error;
    EXPECT_LE(error.size(), 400u);
    EXPECT_EQ(lines[0], "c_token entries in cookie: 2 (lengths [15, 15])");
}

TEST_F(CheckModeTest, ASessionWithoutFullCookieRunsOnlyTheEndpoints) {
    server_.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "[]"}; });
    const std::vector<std::string> lines = lines_of(run(client(std::nullopt)));
    ASSERT_EQ(lines.size(), 6u);
    // The session still has its own c_token, yet the count is 0: the tokens to try come from the
    // full cookie, and without one no trial request is sent.
    EXPECT_EQ(lines[0], "c_token entries in cookie: 0 (lengths [])");
    const char* names[] = {"open_orders", "positions", "my_trades", "assets", "fills_since_today"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(lines[i + 1].starts_with(std::string(names[i]) + ": OK ")) << lines[i + 1];
        EXPECT_TRUE(lines[i + 1].ends_with(" ms []")) << lines[i + 1];
    }
    EXPECT_EQ(server_.requests().size(), 5u);
}

TEST(CheckLinesTest, CutsCountCharactersAndBodiesPrintWhole) {
    const std::vector<std::string> secrets = {"SECRET-TOKEN"};
    // The six Cyrillic letters take two bytes each, so a cut at 400 bytes would keep 394
    // characters, not 400.
    const std::string long_error = "ошибка " + std::string(993, 'e');  // 1,000 characters
    const Result<VornexReply> failed = Error{long_error};
    const Result<VornexReply> big = VornexReply{.body = std::string(10'000, 'b'), .elapsed_ms = 42};
    const Result<VornexReply> echoed = Error{"HTTP 401 Unauthorized: bad c_token SECRET-TOKEN"};
    struct Case {
        const char* name;
        std::string line;
        std::string expected;
    };
    // A true second argument of check_token_line selects the minimal cookie. Token lines put an
    // error straight after the colon, without the word ERROR, and leave out the elapsed time that
    // endpoint lines show.
    const Case cases[] = {
        {"endpoint error cut to 400", check_endpoint_line("positions", failed, secrets),
         "positions: ERROR " + first_chars(long_error, 400)},
        {"token error cut to 120", check_token_line(1, true, failed, secrets),
         "token #1 minimal cookie: " + first_chars(long_error, 120)},
        {"whole body", check_endpoint_line("assets", big, secrets),
         "assets: OK 42 ms " + std::string(10'000, 'b')},
        {"token body cut to 60", check_token_line(0, false, big, secrets),
         "token #0 full cookie: OK " + std::string(60, 'b')},
        {"echoed token hidden", check_endpoint_line("open_orders", echoed, secrets),
         "open_orders: ERROR HTTP 401 Unauthorized: bad c_token ***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line, c.expected);
    }
    EXPECT_EQ(first_chars(long_error, 400).size(), 400u + 6u);  // six two-byte letters
}

TEST(CheckSecretsTest, TokensDeviceAndLongCookieValuesAreHidden) {
    VornexSession s{
        .c_token = "CT-1", .d = "D-22", .full_cookie = "a=1; c_token=LONGTOKEN77; pref=abcdef; x=short"};
    // The session's own token and device are hidden even at four characters, while other cookie
    // values depend on their length: abcdef with 6 is masked, short with 5 is not. Masking a value
    // such as 1 would also garble unrelated text in the output.
    const std::vector<std::string> secrets = vornex_session_secrets(s);
    EXPECT_EQ(hide_secrets("CT-1 D-22 LONGTOKEN77 abcdef short 1", secrets), "*** *** *** *** short 1");
    EXPECT_EQ(hide_secrets("LONGTOKEN77LONGTOKEN77", secrets), "******");
    EXPECT_EQ(hide_secrets("nothing here", secrets), "nothing here");
}

}  // namespace
}  // namespace dudovevo
