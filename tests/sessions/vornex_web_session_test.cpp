/*
 * Tests the Vornex web client from its settings to the bytes a server receives. Requests are built
 * in two parts, a URL with time and token and a header set from the session, then sent by
 * vornex_get to a local fake server that records them. Endpoint overrides point the client at that
 * server, and the fixture clears the VN_ variables so the machine's own settings can't leak in.
 * The last tests follow the session itself: replaced by a paste, or built at start from
 * environment and file.
 */
#include "sessions/vornex_web_session.hpp"

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/data_dir.hpp"
#include "core/endpoints.hpp"
#include "core/file_io.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "support/temp_home.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;

constexpr const char* kVariables[] = {"VN_COOKIE",  "VN_CTOKEN",     "VN_DEVICE",
                                      "VN_USER_ID", "VN_ACCOUNT_ID", "VN_TZ"};

// Every VN_ variable unset for the test, the given ones set; all put back afterwards.
class ScopedVornexEnv {
  public:
    // The given values are set last, after the whole list is cleared, so a test sees just what it
    // passed in.
    explicit ScopedVornexEnv(std::vector<std::pair<const char*, const char*>> values = {}) {
        for (const char* name : kVariables) {
            // The value is copied into a std::string before unsetenv, because the pointer from
            // getenv may not survive a change of the environment.
            if (const char* old = std::getenv(name)) saved_.emplace_back(name, old);
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values) ::setenv(name, value, 1);
    }
    ~ScopedVornexEnv() {
        // Clears first, so a variable that the test set but that was absent before doesn't stay
        // behind.
        for (const char* name : kVariables) ::unsetenv(name);
        for (const auto& [name, value] : saved_) ::setenv(name, value.c_str(), 1);
    }

  private:
    std::vector<std::pair<const char*, std::string>> saved_;
};

// Finds a header by its exact spelling and gives nullopt when it is absent. It also fails the test
// when the name occurs twice, which a plain lookup would hide.
std::optional<std::string> header(const HttpHeaders& headers, std::string_view name) {
    std::optional<std::string> out;
    int count = 0;
    for (const auto& [n, v] : headers) {
        if (n == name) {
            out = v;
            ++count;
        }
    }
    EXPECT_LE(count, 1) << name;
    return out;
}

VornexWebClient client_with(VornexSession session, std::string tz = "3") {
    return VornexWebClient(std::move(tz), build_http_client(std::nullopt), std::move(session));
}

class VornexWebClientTest : public TempHomeTest {
  protected:
    void SetUp() override {
        install_proxy_registry({});
        // Both endpoints are replaced: requests go to the fake server, while Origin and Referer
        // get a fixed host that the tests can compare with.
        ASSERT_TRUE(set_endpoint_overrides({
            {std::string(endpoint_row(Endpoint::VornexWebApi).base), base()},
            {std::string(endpoint_row(Endpoint::VornexWebOrigin).base), "https://web.example.test"},
        }));
    }
    // The overrides and the registry outlive the fixture object, so they are reset here for the
    // next test.
    void TearDown() override {
        clear_endpoint_overrides();
        install_proxy_registry({});
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

    // Runs the coroutine to its end on the runtime and hands back its result. The caller's client
    // and the local out are passed by reference and pointer, which holds because this call blocks
    // until the coroutine is done.
    Result<VornexReply> get(const VornexWebClient& client, HttpRequest request) {
        std::optional<Result<VornexReply>> out;
        run_until_complete(runtime_, "vornex-get", run_get(client, std::move(request), &out));
        // Out stays empty if the coroutine ended without storing a reply, and that becomes an
        // ordinary error instead of a read of an empty optional.
        return out ? std::move(*out) : Result<VornexReply>(Error{"the request did not finish"});
    }

    static asio::awaitable<void> run_get(const VornexWebClient& client, HttpRequest request,
                                         std::optional<Result<VornexReply>>* out) {
        out->emplace(co_await vornex_get(client, std::move(request)));
    }

    // Members are destroyed in reverse order: the runtime goes first, then the server, and the
    // environment is restored last, when neither is there to see it.
    ScopedVornexEnv env_;
    FakeHttpServer server_;
    Runtime runtime_{2};
};

TEST(VornexHeaderTest, InsertsOnlyCleanValuesAndReplacesByName) {
    struct Case {
        const char* name;
        std::string value;
        bool inserted;
    };
    // Of the control characters tried, the tab alone passes. Line breaks would split the header,
    // and bytes above ASCII are refused whether or not they are valid UTF-8. The NUL case needs an
    // explicit length, or the string would end at "a".
    const Case cases[] = {
        {"plain", "abc", true},
        {"tab kept", "a\tb", true},
        {"empty", "", false},
        {"line feed", "a\nb", false},
        {"NUL", std::string("a\0b", 3), false},
        {"DEL", "a\x7f", false},
        {"carriage return", "a\rb", false},
        {"non-ASCII", "Привет", false},
        {"Latin-1 byte", "caf\xe9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpHeaders h;
        insert_header_if_valid(h, "X", c.value);
        EXPECT_EQ(h.size(), c.inserted ? 1u : 0u);
    }
    // Names match without regard to case. The existing entry keeps its place and its spelling, and
    // just the value changes, so no second header appears.
    HttpHeaders h{{"A", "1"}, {"x-name", "old"}};
    insert_header_if_valid(h, "X-Name", "new");
    EXPECT_EQ(h, (HttpHeaders{{"A", "1"}, {"x-name", "new"}}));
}

// The second argument is multiplied, the third is XORed into the low half and the first into the
// high half. With 3, 5, 7 the product carries a 3 into the high half, which the first argument
// cancels, so the sixteen leading zeros also check the padding. The all-ones case checks that the
// product keeps its full 128 bits.
TEST(VornexTraceTest, TraceIdIsThe128BitMix) {
    // python3 -c "print('%032x' % (((5*0x9E3779B97F4A7C15) % (1<<128)) ^ 7 ^ (3<<64)))"
    EXPECT_EQ(vornex_trace_id(3, 5, 7), "00000000000000001715609f7c746c6e");
    // python3 -c "m=(1<<64)-1; print('%032x' % (((m*0x9E3779B97F4A7C15) % (1<<128)) ^ 1 ^ (m<<64)))"
    EXPECT_EQ(vornex_trace_id(~0ULL, ~0ULL, 1), "61c8864680b583eb61c8864680b583ea");
}

TEST_F(VornexWebClientTest, UrlCarriesTimeAndEncodedToken) {
    struct Case {
        std::string token;
        std::string in_url;
    };
    // An encoded token must not be encoded again: ab%2Bc stays as it is and doesn't become
    // ab%252Bc. An empty token still leaves its parameter in the URL.
    const Case cases[] = {
        {"ab+c/d=", "ab%2Bc%2Fd%3D"},
        {"ab%2Bc", "ab%2Bc"},  // already encoded
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const VornexWebClient client = client_with(VornexSession{.c_token = c.token});
        const std::string url = vornex_request_url(client, "/capi/x");
        const std::string prefix = base() + "/capi/x?r=";
        ASSERT_TRUE(url.starts_with(prefix)) << url;
        const std::string tail = "&c_token=" + c.in_url + "&Platform=";
        ASSERT_TRUE(url.ends_with(tail)) << url;
        // What is left between the two known ends is the time. The asserts above must hold first,
        // or this subtraction could wrap around.
        const std::string r = url.substr(prefix.size(), url.size() - prefix.size() - tail.size());
        ASSERT_FALSE(r.empty());
        // The time is lowercase hexadecimal without zero padding.
        EXPECT_NE(r.front(), '0');
        EXPECT_EQ(r.find_first_not_of("0123456789abcdef"), std::string::npos) << r;
    }
}

TEST_F(VornexWebClientTest, HeaderSetFollowsTzAndCookieRules) {
    struct Case {
        const char* name;
        VornexSession session;
        std::string tz;
        std::optional<std::string> tz_header;
        std::optional<std::string> d_header;
        std::string cookie;
    };
    // Without a full cookie the Cookie header is composed from the fields, with tz in the middle
    // and empty values kept. A full cookie goes out verbatim, with nothing added from the other
    // fields. The separate d and tz headers are left out when their value is empty or has a
    // control character.
    const Case cases[] = {
        {"composed",
         {"T", "D", "U", "A", std::nullopt},
         "3",
         "3",
         "D",
         "c_token=T; d=D; tz=3; user_id=U; account_id=A"},
        {"empty tz",
         {"T", "D", "U", "A", std::nullopt},
         "",
         std::nullopt,
         "D",
         "c_token=T; d=D; tz=; user_id=U; account_id=A"},
        {"full cookie", {"T", "", "U", "A", "c_token=T; x=y"}, "5", "5", std::nullopt, "c_token=T; x=y"},
        {"control character in tz",
         {"T", "D\n", "", "", std::nullopt},
         "3\x01",
         std::nullopt,
         std::nullopt,
         "c_token=T; d=D\n; tz=3\x01; user_id=; account_id="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VornexWebClient client = client_with(c.session, c.tz);
        const HttpHeaders h = vornex_request_headers(client);
        EXPECT_EQ(header(h, "platformId"), "30");
        EXPECT_EQ(header(h, "d"), c.d_header);
        EXPECT_EQ(header(h, "tz"), c.tz_header);
        EXPECT_EQ(header(h, "Origin"), "https://web.example.test");
        // The Referer is the origin with a slash added.
        EXPECT_EQ(header(h, "Referer"), "https://web.example.test/");
        // A cookie with a control character in it is left out like any other header.
        const bool clean = c.cookie.find_first_of("\n\x01") == std::string::npos;
        EXPECT_EQ(header(h, "Cookie"), clean ? std::optional<std::string>(c.cookie) : std::nullopt);
    }
}

TEST_F(VornexWebClientTest, ServerSeesUrlAndEveryHeaderWithUniqueTraceIds) {
    server_.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "{\"ok\":1}"}; });
    VornexWebClient client = client_with({"to+k", "dev", "u1", "a1", std::nullopt});
    std::set<std::string> trace_ids;
    constexpr int kRequests = 3;
    for (int i = 0; i < kRequests; ++i) {
        HttpRequest request;
        // The counter at the end tells the requests apart in the server's record and in failure
        // traces.
        request.url = vornex_request_url(client, "/capi/v3/x") + "&n=" + std::to_string(i);
        request.headers = vornex_request_headers(client);
        const auto reply = get(client, std::move(request));
        ASSERT_TRUE(reply) << reply.error().text;
        EXPECT_EQ(reply->body, "{\"ok\":1}");
        EXPECT_GE(reply->elapsed_ms, 0);
    }
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(kRequests));
    for (const RecordedRequest& r : requests) {
        SCOPED_TRACE(r.target);
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.target.starts_with("/capi/v3/x?r=")) << r.target;
        // The plus sign is encoded in the URL, while the Cookie header below carries the same
        // token raw.
        EXPECT_NE(r.target.find("&c_token=to%2Bk&Platform=&n="), std::string::npos) << r.target;
        const std::pair<const char*, std::string> expected[] = {
            {"platformId", "30"},
            {"d", "dev"},
            {"channel", "official"},
            {"tz", "3"},
            {"osLanguage", "ru-RU"},
            {"Accept", "application/json, text/plain, */*"},
            {"Accept-Language", "ru-ru"},
            {"device_brand", "Mac OS_Chrome_156.0.0.0"},
            {"User-Agent", std::string(kVornexUserAgent)},
            {"Origin", "https://web.example.test"},
            {"Referer", "https://web.example.test/"},
            {"Cookie", "c_token=to+k; d=dev; tz=3; user_id=u1; account_id=a1"},
        };
        for (const auto& [name, value] : expected) EXPECT_EQ(r.header(name), value) << name;
        const auto trace = r.header("traceId");
        ASSERT_TRUE(trace);
        EXPECT_EQ(trace->size(), 32u);
        EXPECT_EQ(trace->find_first_not_of("0123456789abcdef"), std::string::npos) << *trace;
        trace_ids.insert(*trace);
    }
    // A set drops duplicates, so three entries mean that no trace id was repeated.
    EXPECT_EQ(trace_ids.size(), static_cast<std::size_t>(kRequests));
}

TEST_F(VornexWebClientTest, GetReportsStatusAndBodyStart) {
    // Longer than the 300 characters the error text keeps, so the cut shows.
    const std::string body(400, 'x');
    server_.push_response(FakeResponse{.status = 403, .body = body});
    VornexWebClient client = client_with({});
    HttpRequest request;
    request.url = base() + "/denied";
    const auto reply = get(client, std::move(request));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().text, "HTTP 403 Forbidden: " + std::string(300, 'x'));
}

TEST_F(VornexWebClientTest, PasteReplacesSessionAndFileOrChangesNothing) {
    VornexWebClient client = client_with({"old", "od", "ou", "oa", std::nullopt});
    // A paste without c_token is refused before anything changes: the old d stays and no file is
    // created.
    const auto missing = apply_vornex_cookie_text(client, "d=new");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().text.starts_with("в тексте нет c_token=..."));
    EXPECT_EQ(client.session().d, "od");
    EXPECT_FALSE(fs::exists(*session_file_path()));

    // Blanks, quotes and the header name are stripped before the text is used. The paste doesn't
    // name user_id and account_id, so they stay "ou" and "oa", and the cleaned text of 17
    // characters is what the file gets.
    const auto applied = apply_vornex_cookie_text(client, " 'cookie: c_token=NEW; d=ND' ");
    ASSERT_TRUE(applied) << applied.error().text;
    EXPECT_EQ(*applied, "c_token len=3, d len=2, user_id len=2, account_id len=2, full cookie: yes, len=17");
    EXPECT_EQ(client.session(), (VornexSession{"NEW", "ND", "ou", "oa", "c_token=NEW; d=ND"}));
    EXPECT_EQ(read_file(*session_file_path()), "c_token=NEW; d=ND");
    EXPECT_EQ(fs::status(*session_file_path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(VornexWebClientTest, BuildsFromEnvironmentAndFile) {
    ASSERT_TRUE(write_session_file("c_token=FILE; d=FD"));
    {
        // No VN_COOKIE here, so the file supplies the cookie. Its d=FD wins over VN_DEVICE, while
        // VN_USER_ID fills a field the cookie lacks. An unset VN_TZ gives "3".
        ScopedVornexEnv env({{"VN_DEVICE", " \"dev\" "}, {"VN_USER_ID", "'u'"}});
        const auto client = new_vornex_web_client();
        ASSERT_NE(client, nullptr);
        EXPECT_EQ(client->tz(), "3");
        EXPECT_EQ(client->session(), (VornexSession{"FILE", "FD", "u", "", "c_token=FILE; d=FD"}));
    }
    {
        // VN_COOKIE wins over the file and is written back to it. The file's old d=FD is not mixed
        // in, so d ends up empty.
        ScopedVornexEnv env({{"VN_COOKIE", " 'c_token=ENV' "}, {"VN_TZ", " 5 "}, {"VN_ACCOUNT_ID", "acc"}});
        const auto client = new_vornex_web_client();
        EXPECT_EQ(client->tz(), " 5 ");  // sent as it is
        EXPECT_EQ(client->session(), (VornexSession{"ENV", "", "", "acc", "c_token=ENV"}));
        EXPECT_EQ(read_file(*session_file_path()), "c_token=ENV");
    }
    {
        // A blank VN_COOKIE and a blank file both count as absent, which leaves VN_CTOKEN as the
        // source of the token. VN_TZ set to nothing stays empty, unlike an unset one.
        ScopedVornexEnv env({{"VN_COOKIE", "  "}, {"VN_TZ", ""}, {"VN_CTOKEN", "start"}});
        ASSERT_TRUE(write_file_atomic(*session_file_path(), "  "));
        const auto client = new_vornex_web_client();
        EXPECT_EQ(client->tz(), "");
        EXPECT_EQ(client->session(), (VornexSession{"start", "", "", "", std::nullopt}));
    }
}

}  // namespace
}  // namespace dudovevo
