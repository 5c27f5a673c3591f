/*
 * Drives the HTTP client against loopback servers and real proxy programs, from the bytes of a
 * request to pooling, TLS, gzip, size limits, timeouts and proxy choice. Typically a test gives a
 * FakeHttpServer its answer, sends through the fixture, which blocks until the request task on its
 * runtime has ended, and then checks both the result and what the server recorded. Endpoint
 * overrides, the proxy registry and environment variables are shared by the whole process, so they
 * are put back by TearDown, by scoped objects or by an explicit reset.
 */
#include "transport/http_client.hpp"

#include <gtest/gtest.h>

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "support/loopback_proxy_record.hpp"
#include "support/real_proxy.hpp"
#include "support/real_proxy_cases.hpp"
#include "support/test_ca.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;

// Runs requests on a runtime of our own; clients made in a test must be gone before the fixture.
class HttpClientTest : public ::testing::Test {
  protected:
    // Runs even when a failed ASSERT left the test early, so a rewritten URL cannot leak into the
    // next test.
    void TearDown() override { clear_endpoint_overrides(); }

    Result<HttpResponse> send(const std::shared_ptr<HttpClient>& client, HttpRequest request) {
        // Filled by the coroutine through a pointer. This frame outlives the task because
        // run_until_complete blocks, and an empty value afterwards means that the task ended
        // without storing an answer.
        std::optional<Result<HttpResponse>> out;
        run_until_complete(runtime_, "request", one(client, std::move(request), &out));
        return out ? std::move(*out) : Result<HttpResponse>(Error{"the request task did not finish"});
    }

    // All requests at once, one task each.
    std::vector<Result<HttpResponse>> send_all(const std::shared_ptr<HttpClient>& client,
                                               std::vector<HttpRequest> requests) {
        // Sized once before any task starts: each task holds a pointer to its own slot, so the
        // vector must not grow while they run. Separate slots also mean the tasks need no lock.
        std::vector<std::optional<Result<HttpResponse>>> out(requests.size());
        std::vector<TaskHandle> tasks;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            tasks.push_back(spawn(runtime_, "request", one(client, std::move(requests[i]), &out[i])));
        }
        // Every task must be finished before a slot is read. The results then follow the order of
        // the requests, whichever answer came first.
        for (auto& task : tasks) task.join();
        std::vector<Result<HttpResponse>> results;
        for (auto& r : out) results.push_back(r ? std::move(*r) : Result<HttpResponse>(Error{"unfinished"}));
        return results;
    }

    // The client and the request are taken by value, so the coroutine frame keeps both alive while
    // it is suspended, even if the caller passed a temporary.
    static asio::awaitable<void> one(std::shared_ptr<HttpClient> client, HttpRequest request,
                                     std::optional<Result<HttpResponse>>* out) {
        out->emplace(co_await client->send(std::move(request)));
    }

    Runtime runtime_{2};
};

// The tls flag must match the server's own tls option, because the scheme in the URL tells the
// client whether to start a handshake.
std::string base(const FakeHttpServer& server, bool tls = false) {
    return std::string(tls ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(server.port());
}

HttpRequest get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

// Gives a success a text of its own, so a request that should have failed shows up as a readable
// mismatch.
std::string error_of(const Result<HttpResponse>& r) { return r ? "(no error)" : r.error().text; }

// Sets an environment variable for one scope, then restores the old value, or removes the variable
// if there was none.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly in the middle of another scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // A bare pointer, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(HttpHelpersTest, FindHeaderIgnoresCaseAndTakesTheFirst) {
    const HttpHeaders headers = {{"Content-Type", "a"}, {"X-Key", "1"}, {"x-key", "2"}};
    EXPECT_EQ(find_header(headers, "content-type"), "a");
    EXPECT_EQ(find_header(headers, "X-KEY"), "1");
    // The beginning of a name is not a match: "X-Ke" must not find "X-Key".
    EXPECT_EQ(find_header(headers, "X-Ke"), std::nullopt);
    EXPECT_EQ(find_header({}, "Host"), std::nullopt);
}

TEST(HttpHelpersTest, StatusTextHasTheStandardPhrase) {
    // 599 has no standard phrase, so the number stands alone, without a trailing space.
    const std::pair<int, std::string> cases[] = {
        {200, "200 OK"},
        {404, "404 Not Found"},
        {418, "418 I'm a teapot"},  // Binance's answer to a banned address
        {429, "429 Too Many Requests"},
        {503, "503 Service Unavailable"},
        {599, "599"},
    };
    for (const auto& [status, text] : cases) {
        SCOPED_TRACE(status);
        EXPECT_EQ(status_text(status), text);
    }
}

TEST_F(HttpClientTest, SendsMethodTargetHeadersAndBodyAsGiven) {
    struct Case {
        const char* name;
        HttpRequest request;  // url holds the path only
        std::string accept_encoding;
        std::optional<std::string> content_length;
    };
    // A length is expected just where there is a body: {"a":1} is 7 bytes and id=1 is 4. The last
    // case spells its header in lower case, and the caller's value must still win over the
    // client's gzip.
    const Case cases[] = {
        {"get", {"GET", "/api/v3/time?symbol=BTCUSDT&x=%2F", {{"X-MBX-APIKEY", "key"}}, "", {}}, "gzip", {}},
        {"post",
         {"POST", "/api/order", {{"Content-Type", "application/json"}}, R"({"a":1})", {}},
         "gzip",
         "7"},
        {"delete with a body", {"DELETE", "/order", {}, "id=1", {}}, "gzip", "4"},
        {"own accept-encoding", {"GET", "/", {{"accept-encoding", "identity"}}, "", {}}, "identity", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        server.push_response({.status = 201, .headers = {{"X-Answer", "yes"}}, .body = "done"});
        // A copy gets the full URL, so c.request.url keeps the bare path and query for the
        // comparison with the recorded target. The escape %2F must arrive as written, not decoded.
        HttpRequest request = c.request;
        request.url = base(server) + request.url;
        auto response = send(build_http_client(std::nullopt), request);
        ASSERT_TRUE(response) << response.error().text;
        EXPECT_EQ(response->status, 201);
        EXPECT_EQ(response->reason, "Created");
        EXPECT_EQ(response->body, "done");
        EXPECT_EQ(find_header(response->headers, "x-answer"), "yes");

        const auto recorded = server.requests();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].method, c.request.method);
        EXPECT_EQ(recorded[0].target, c.request.url);
        EXPECT_EQ(recorded[0].body, c.request.body);
        EXPECT_EQ(recorded[0].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
        EXPECT_EQ(recorded[0].header("Accept-Encoding"), c.accept_encoding);
        EXPECT_EQ(recorded[0].header("Content-Length"), c.content_length);
        for (const auto& [name, value] : c.request.headers) EXPECT_EQ(recorded[0].header(name), value);
        // No case sets a User-Agent, and the client must not add one of its own.
        EXPECT_EQ(recorded[0].header("User-Agent"), std::nullopt);
    }
}

TEST_F(HttpClientTest, RefusesRequestsThatCannotBeSentSafely) {
    struct Case {
        const char* name;
        HttpRequest request;
        std::string error;
    };
    // The expected texts come from checking the request itself, so no server has to listen on
    // these addresses. A line break in a value would end the header line and turn the rest,
    // "X-Evil: 1", into a header of its own; the encoded break %0d%0a in a host is refused for the
    // same reason.
    const Case cases[] = {
        {"line break in a value",
         {"GET", "http://127.0.0.1:1/", {{"X-Key", "a\r\nX-Evil: 1"}}, "", {}},
         "invalid request header"},
        {"bad header name",
         {"GET", "http://127.0.0.1:1/", {{"X Key", "a"}}, "", {}},
         "invalid request header"},
        {"bad method", {"GE T", "http://127.0.0.1:1/", {}, "", {}}, "invalid request method"},
        {"not a URL", {"GET", "http://127.0.0.1:1/a b", {}, "", {}}, "invalid URL"},
        {"other scheme",
         {"GET", "ftp://127.0.0.1/", {}, "", {}},
         "unsupported URL scheme (only http and https)"},
        {"user in the URL",
         {"GET", "https://me:pw@localhost/", {}, "", {}},
         "a URL with a user name is not supported"},
        {"encoded line break in the host",
         {"GET", "http://a%0d%0ab/", {}, "", {}},
         "invalid host in the URL"},
    };
    auto client = build_http_client(std::nullopt);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error_of(send(client, c.request)), c.error);
    }
}

TEST_F(HttpClientTest, KeepsTheConnectionForTheNextRequest) {
    FakeHttpServer server;
    // Echoing the target shows that each answer belongs to its own request.
    server.set_handler([](const RecordedRequest& r) { return FakeResponse{.body = r.target}; });
    auto client = build_http_client(std::nullopt);
    EXPECT_EQ(send(client, get(base(server) + "/one"))->body, "/one");
    EXPECT_EQ(send(client, get(base(server) + "/two"))->body, "/two");
    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 2u);
    // The fake numbers connections from 0, so 0 on both requests means that the second one opened
    // no new connection.
    EXPECT_EQ(recorded[0].connection, 0);
    EXPECT_EQ(recorded[1].connection, 0);
}

TEST_F(HttpClientTest, ConnectsAgainWhenTheServerClosedTheIdleConnection) {
    // The fake drops a connection that stays silent longer than this.
    FakeHttpServer server({.op_timeout = 200ms});
    server.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "ok"}; });
    auto client = build_http_client(std::nullopt);
    ASSERT_TRUE(send(client, get(base(server) + "/")));
    // Three times the server's 200 ms limit, so the pooled connection is closed by the time the
    // next request wants it.
    std::this_thread::sleep_for(600ms);
    auto second = send(client, get(base(server) + "/"));
    ASSERT_TRUE(second) << second.error().text;
    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 2u);
    // The second request arrived on a new connection, and the caller saw a normal answer instead
    // of an error from the dead one.
    EXPECT_EQ(recorded[1].connection, 1);
}

TEST_F(HttpClientTest, ServesConcurrentRequestsEachWithItsOwnAnswer) {
    FakeHttpServer server;
    // The delay holds the answers back so that the requests overlap and cannot simply take turns
    // on one connection. The echoed target would reveal answers handed to the wrong request.
    server.set_handler(
        [](const RecordedRequest& r) { return FakeResponse{.body = r.target, .delay = 100ms}; });
    auto client = build_http_client(std::nullopt);
    std::vector<HttpRequest> requests;
    for (int i = 0; i < 8; ++i) requests.push_back(get(base(server) + "/r" + std::to_string(i)));
    // send_all takes the vector by value, so this passes a copy and the same requests can be sent
    // again in the second round.
    const auto results = send_all(client, requests);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(results[i]) << results[i].error().text;
        EXPECT_EQ(results[i]->body, "/r" + std::to_string(i));
    }
    // The connections went back to the pool: a second round opens none.
    const int opened = [&] {
        std::set<int> seen;
        for (const auto& r : server.requests()) seen.insert(r.connection);
        return static_cast<int>(seen.size());
    }();
    for (const auto& r : send_all(client, requests)) ASSERT_TRUE(r) << r.error().text;
    std::set<int> all;
    for (const auto& r : server.requests()) all.insert(r.connection);
    // The record covers both rounds, so an equal count means the second used old connections
    // alone. It is compared with the first round, not with 8, because timing decides how many
    // connections that round needs.
    EXPECT_EQ(static_cast<int>(all.size()), opened);
}

TEST_F(HttpClientTest, TrustsTheCertificateFileOfTheEnvironmentAndChecksTheHost) {
    const TestCa untrusted = TestCa::make_untrusted();
    struct Case {
        const char* name;
        const TestCa* trusted;
        std::string host;         // as written in the URL
        std::string error_start;  // empty: success
    };
    // The second case goes by address and passes too, so the certificate has to cover both
    // localhost and 127.0.0.1.
    const Case cases[] = {
        {"trusted", &TestCa::shared(), "localhost", ""},
        {"trusted, by address", &TestCa::shared(), "127.0.0.1", ""},
        {"other CA", &untrusted, "localhost", "tls handshake failed: "},
        // The same server under another name of this machine: not the name on the certificate.
        {"wrong host", &TestCa::shared(), "[::ffff:127.0.0.1]", "tls handshake failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server({.tls = true});
        server.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "secure"}; });
        ScopedCaTrust trust(*c.trusted);
        auto client = build_http_client(std::nullopt);  // reads the trust store when built
        auto response = send(client, get("https://" + c.host + ":" + std::to_string(server.port()) + "/"));
        if (c.error_start.empty()) {
            ASSERT_TRUE(response) << response.error().text;
            EXPECT_EQ(response->body, "secure");
            EXPECT_EQ(server.requests().at(0).header("Host"), c.host + ":" + std::to_string(server.port()));
        } else {
            EXPECT_TRUE(error_of(response).starts_with(c.error_start)) << error_of(response);
            // The handshake comes before any HTTP bytes, so a server that was not accepted must
            // not have seen the request.
            EXPECT_TRUE(server.requests().empty());
        }
    }
}

TEST_F(HttpClientTest, DecodesGzipBodiesAndRefusesBadOnes) {
    struct Case {
        const char* name;
        FakeResponse response;
        std::string body;   // when it succeeds
        std::string error;  // when it fails
    };
    // One byte over the cap, but a single repeated letter packs into a small body. The size on the
    // wire is therefore fine, and just the decoded size can trigger the refusal.
    const std::string big(kMaxResponseBody + 1, 'a');
    // The two bad bodies fail at different points: one starts with the gzip magic and breaks after
    // it, the other lacks the magic. The outer text is the same and the decoder's own reason
    // follows it.
    const Case cases[] = {
        {"gzip", {.body = R"({"ip":"1.2.3.4"})", .gzip = true}, R"({"ip":"1.2.3.4"})", ""},
        {"plain", {.body = "plain"}, "plain", ""},
        {"corrupt",
         {.headers = {{"Content-Encoding", "gzip"}}, .body = "\x1f\x8b not really"},
         "",
         "cannot decode the gzip body: corrupt gzip data: "},
        {"not gzip at all",
         {.headers = {{"Content-Encoding", "gzip"}}, .body = "text"},
         "",
         "cannot decode the gzip body: not gzip data"},
        {"expands past the cap",
         {.body = big, .gzip = true},
         "",
         "cannot decode the gzip body: gzip output over " + std::to_string(kMaxResponseBody) + " bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        server.push_response(c.response);
        auto response = send(build_http_client(std::nullopt), get(base(server) + "/"));
        if (c.error.empty()) {
            ASSERT_TRUE(response) << response.error().text;
            EXPECT_EQ(response->body, c.body);
            // The header must go once the body is decoded, or a caller could take the plain text
            // for gzip and decode it again.
            EXPECT_EQ(find_header(response->headers, "Content-Encoding"), std::nullopt);
        } else {
            EXPECT_TRUE(error_of(response).starts_with(c.error)) << error_of(response);
        }
    }
}

TEST_F(HttpClientTest, FailsOnBrokenOrOversizedAnswers) {
    struct Case {
        const char* name;
        FakeResponse response;
        std::string error;
    };
    // The padding value alone is as long as the head limit, so its name and the status line push
    // the head over. The last case sends one byte but announces 67108865, so the refusal must come
    // from the stated length, without waiting for the data.
    const Case cases[] = {
        {"closed without an answer",
         {.fault = FakeResponse::Fault::CloseWithoutAnswer},
         "connection closed before the response"},
        {"half the body, then closed",
         {.body = std::string(1000, 'x'), .fault = FakeResponse::Fault::HalfBodyThenClose},
         "connection closed in the middle of the response"},
        {"head too large",
         {.headers = {{"X-Padding", std::string(kMaxResponseHead, 'p')}}},
         "response head over 65536 bytes"},
        {"announced body too large",
         {.headers = {{"Content-Length", std::to_string(kMaxResponseBody + 1)}}, .body = "x"},
         "response body over 67108864 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        server.push_response(c.response);
        EXPECT_EQ(error_of(send(build_http_client(std::nullopt), get(base(server) + "/"))), c.error);
    }
}

// Asked for, a body lost after the head comes back as the head alone; without a head it stays an error.
TEST_F(HttpClientTest, KeepsTheHeadWhenOnlyTheBodyFailed) {
    struct Case {
        const char* name;
        FakeResponse response;
        // Whether a response head reached the client, and so whether send() should return a
        // response at all.
        bool answered;
    };
    const Case cases[] = {
        {"half the body, then closed",
         {.status = 503,
          .headers = {{"X-Seen", "1"}},
          .body = std::string(1000, 'x'),
          .fault = FakeResponse::Fault::HalfBodyThenClose},
         true},
        {"bad gzip", {.headers = {{"Content-Encoding", "gzip"}, {"X-Seen", "1"}}, .body = "not gzip"}, true},
        {"closed without an answer", {.fault = FakeResponse::Fault::CloseWithoutAnswer}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer server;
        server.push_response(c.response);
        HttpRequest request = get(base(server) + "/");
        request.keep_head_on_body_failure = true;
        const auto got = send(build_http_client(std::nullopt), request);
        ASSERT_EQ(got.has_value(), c.answered) << error_of(got);
        // Without a head there is nothing more to check; the ASSERT above has already confirmed
        // that this case expects an error.
        if (!got) continue;
        EXPECT_EQ(got->status, c.response.status);
        EXPECT_TRUE(got->body_failed);
        // The half that did arrive is dropped, so a caller cannot mistake a partial body for a
        // whole one; body_failed tells this apart from an answer that was really empty.
        EXPECT_TRUE(got->body.empty());
        EXPECT_EQ(find_header(got->headers, "X-Seen"), "1");
    }
    // With the same flag set, an intact answer must come back unchanged and unmarked.
    FakeHttpServer whole;
    whole.push_response({.body = "fine"});
    HttpRequest request = get(base(whole) + "/");
    request.keep_head_on_body_failure = true;
    const auto got = send(build_http_client(std::nullopt), request);
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->body_failed);
    EXPECT_EQ(got->body, "fine");
}

// The server goes away at each of its steps in turn (accept, TLS, request, head, body) until the
// request gets through; each step has its own text.
TEST_F(HttpClientTest, AServerThatGoesAwayAtAnyStepGivesItsText) {
    const std::string before = "connection closed before the response";
    const std::string middle = "connection closed in the middle of the response";
    const std::string tls = "tls handshake failed: ";  // then the TLS library's own words
    struct Case {
        const char* name;
        bool tls;
        std::vector<std::string> errors;  // by the step the server goes away at; TLS ones are starts
    };
    // TLS has one step more, the handshake. A server that goes away right after accepting is
    // noticed at the client's next move, which is the handshake with TLS and the wait for a
    // response without it.
    const Case cases[] = {
        {"plain", false, {before, before, before, middle}},
        {"TLS", true, {tls, tls, before, before, middle}},
    };
    for (const Case& c : cases) {
        ScopedCaTrust trust(TestCa::shared());
        // The loop has no end condition of its own. It breaks at the first success, which must
        // come at step 4 for plain and step 5 for TLS, and the ASSERT below ends the test if a
        // failure goes past the table.
        for (int step = 0;; ++step) {
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
            LoopbackOptions options;
            options.tls = c.tls;
            options.fail_at_step = step;
            // A new server and a new client for each step, so no pooled connection from the step
            // before can hide a failure.
            FakeHttpServer server(options);
            server.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "whole body"}; });
            auto response = send(build_http_client(std::nullopt), get(base(server, c.tls) + "/"));
            if (response) {
                EXPECT_EQ(response->body, "whole body");
                EXPECT_EQ(static_cast<std::size_t>(step), c.errors.size());
                break;
            }
            ASSERT_LT(static_cast<std::size_t>(step), c.errors.size()) << error_of(response);
            const std::string& expected = c.errors[static_cast<std::size_t>(step)];
            if (expected == tls) {
                EXPECT_TRUE(error_of(response).starts_with(tls)) << error_of(response);
                // The prefix alone is not enough: the TLS library's reason has to follow it.
                EXPECT_NE(error_of(response), tls);
            } else {
                EXPECT_EQ(error_of(response), expected);
            }
        }
    }
}

TEST_F(HttpClientTest, GivesUpOnASilentServerAtTheRequestTimeout) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "tls" : "plain");
        ScopedCaTrust trust;
        FakeHttpServer server({.tls = tls});
        server.push_response({.fault = FakeResponse::Fault::NeverAnswer});
        HttpRequest request = get(base(server, tls) + "/");
        request.timeout = 300ms;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(error_of(send(build_http_client(std::nullopt), request)), "request timed out");
        // The wide gap between 300 ms and 5 s leaves room for a slow machine and still shows that
        // the request's own timeout was the one applied.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
}

TEST_F(HttpClientTest, GoesThroughRealProxiesToATlsServer) {
    // The client checks the server's certificate through the proxy as well, so the test CA has to
    // be trusted here.
    ScopedCaTrust trust;
    for (const RealProxyCase& c : real_proxy_cases()) {
        SCOPED_TRACE(c.name);
        // Started before the proxy because the proxy's settings include this server's port.
        FakeHttpServer server({.tls = true});
        server.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "via proxy"}; });
        auto proxy = RealProxy::start(c.program, {c.user, c.password, server.port()});
        ASSERT_TRUE(proxy) << proxy.error().text;
        auto client = build_http_client(loopback_proxy(c.kind, (*proxy)->port(), c.user, c.password));
        auto response = send(client, get(base(server, true) + "/through"));
        ASSERT_TRUE(response) << response.error().text << "\n" << (*proxy)->log_text();
        EXPECT_EQ(response->body, "via proxy");
        EXPECT_EQ(server.requests().at(0).target, "/through");
        // A direct connection would give the same body, so the proxy's log is the proof that the
        // request went through it. The two kinds of program word that line differently.
        const std::string needle = c.program == RealProxyProgram::Microsocks
                                       ? "connected to "
                                       : "CONNECT localhost:" + std::to_string(server.port());
        // The proxy is a separate program and may write its log after the answer has arrived, so
        // this waits up to 5 seconds instead of reading once.
        EXPECT_TRUE((*proxy)->wait_for_log(needle, 5s)) << (*proxy)->log_text();
    }
}

TEST_F(HttpClientTest, IgnoresTheProxyVariablesOfTheEnvironment) {
    // Nothing listens on this port, so a client that obeyed one of the variables below would fail
    // instead of getting its answer.
    const std::string dead = "http://127.0.0.1:" + std::to_string(closed_port());
    ScopedEnv https_proxy("HTTPS_PROXY", dead.c_str());
    ScopedEnv http_proxy("http_proxy", dead.c_str());
    ScopedEnv all_proxy("ALL_PROXY", dead.c_str());
    ScopedEnv no_proxy("NO_PROXY", "");

    FakeHttpServer server;
    server.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "direct"}; });
    auto direct = send(build_http_client(std::nullopt), get(base(server) + "/"));
    ASSERT_TRUE(direct) << direct.error().text;
    EXPECT_EQ(direct->body, "direct");

    // The variables are still set here: a proxy given explicitly must be the one used, and its log
    // must name the server as the target.
    auto proxy = RealProxy::start(RealProxyProgram::Microsocks, {});
    ASSERT_TRUE(proxy) << proxy.error().text;
    auto through =
        send(build_http_client(loopback_proxy(ProxyKind::Socks5, (*proxy)->port())), get(base(server) + "/"));
    ASSERT_TRUE(through) << through.error().text;
    EXPECT_TRUE((*proxy)->wait_for_log("connected to 127.0.0.1:" + std::to_string(server.port()), 5s))
        << (*proxy)->log_text();
}

TEST_F(HttpClientTest, AnUnreachableProxyFailsWithoutADirectAttempt) {
    FakeHttpServer server;
    server.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "should not be asked"}; });
    // The server itself is up and reachable, so a client that fell back to a direct connection
    // would succeed and be caught by the checks below.
    const ProxyRecord record = loopback_proxy(ProxyKind::Socks5, closed_port(), "alice", "pass-Zq9");
    HttpRequest request = get(base(server) + "/private?signature=abc");
    request.headers = {{"Authorization", "Bearer tok-Xy7"}};
    request.body = "body-Wv5";
    request.method = "POST";
    const std::string error = error_of(send(build_http_client(record), request));
    EXPECT_TRUE(error.starts_with("прокси недоступен: ")) << error;
    // The error text may end up in logs or on screen, so it must not carry the proxy password, the
    // token, the body or the query.
    for (const char* secret : {"pass-Zq9", "tok-Xy7", "body-Wv5", "signature"}) {
        EXPECT_EQ(error.find(secret), std::string::npos) << secret;
    }
    // A stray direct request would arrive on another thread, so it gets a moment to show up before
    // the record is checked.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, SendsRewrittenUrlsToTheirOverride) {
    FakeHttpServer server;
    server.set_handler([](const RecordedRequest& r) { return FakeResponse{.body = r.target}; });
    // Only the base is replaced; path and query stay as they were. The scheme changes with it, so
    // an https URL goes to this plain HTTP server without a handshake, and the Host header names
    // the override.
    ASSERT_TRUE(set_endpoint_overrides({{"https://fapi.binance.com", base(server)}}));
    auto response = send(build_http_client(std::nullopt), get("https://fapi.binance.com/fapi/v1/time?x=1"));
    ASSERT_TRUE(response) << response.error().text;
    EXPECT_EQ(response->body, "/fapi/v1/time?x=1");
    EXPECT_EQ(server.requests().at(0).header("Host"), "127.0.0.1:" + std::to_string(server.port()));
}

TEST_F(HttpClientTest, ClientsForVenuesTakeTheRegistryProxy) {
    auto proxy = RealProxy::start(RealProxyProgram::Microsocks, {});
    ASSERT_TRUE(proxy) << proxy.error().text;
    FakeHttpServer server;
    server.set_handler([](const RecordedRequest&) { return FakeResponse{.body = "ok"}; });
    // The registry has an entry for one venue only, so the client for the other must connect
    // directly.
    install_proxy_registry({{"binance_usdm", loopback_proxy(ProxyKind::Socks5, (*proxy)->port())}});
    auto proxied = http_client_for("binance_usdm");
    auto direct = http_client_for("bybit_linear");
    // Emptied before the first request, which shows that a client keeps the proxy it was built
    // with. It also comes before the ASSERTs below, so an early exit leaves no entry behind for
    // other tests.
    install_proxy_registry({});

    ASSERT_TRUE(send(proxied, get(base(server) + "/")));
    EXPECT_TRUE((*proxy)->wait_for_log("connected to 127.0.0.1:" + std::to_string(server.port()), 5s));
    ASSERT_TRUE(send(direct, get(base(server) + "/")));
    EXPECT_EQ(server.requests().size(), 2u);
    const std::string log = (*proxy)->log_text();
    // find and rfind agree when the text occurs at most once. The wait above has already seen it,
    // so the log holds exactly one connection, the one made by the proxied client.
    EXPECT_EQ(log.find("connected to "), log.rfind("connected to ")) << "the direct client used the proxy:\n"
                                                                     << log;
}

}  // namespace
}  // namespace dudovevo
