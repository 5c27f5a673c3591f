/*
 * Exercises FakeHttpServer through real loopback connections, over plain TCP and TLS. A test
 * starts a server, usually scripts it with push_response() or set_handler(), sends hand-written
 * request text through run_exchange(), and compares the answers with the script and with what
 * requests() recorded. Writing the requests by hand gives control over header case, order,
 * chunking and truncation. TLS exchanges that should succeed need a ScopedCaTrust for the server's
 * CA alive while they run.
 */
#include "support/fake_http_server.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <boost/asio/error.hpp>
#include <future>
#include <optional>

#include "support/test_ca.hpp"
#include "support_tests/http_test_client.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using test_client::Exchange;
using test_client::Response;
using test_client::run_exchange;
using namespace std::chrono_literals;

// `extra` must consist of whole header lines, each with its own CRLF, because the final CRLF added
// here is the blank line that ends the head.
std::string get(const std::string& target, const std::string& extra = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n" + extra + "\r\n";
}

FakeResponse ok(std::string body) {
    FakeResponse r;
    r.body = std::move(body);
    return r;
}

std::string gunzip(const std::string& packed) {
    z_stream z{};
    // 15 selects the largest window and adding 16 makes zlib expect a gzip wrapper instead of its
    // own.
    EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    std::string out(64 * 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // The whole input is unpacked in one call, so Z_STREAM_END also proves that the data was
    // complete and fitted into the 64 KiB buffer. A truncated body, or one that unpacks to more,
    // fails here.
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

TEST(FakeHttpServer, RecordsTheRequestAsSentAndAnswersFromTheQueue) {
    ScopedCaTrust trust;
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "https" : "http");
        FakeHttpServer server({.tls = tls});
        FakeResponse scripted;
        // The reason differs from the standard text for 418, so it can only have come from the
        // script. The header names mix upper and lower case and are not sorted, so any recasing or
        // reordering would show in the comparison below.
        scripted.status = 418;
        scripted.reason = "Short And Stout";
        scripted.headers = {{"X-Zeta", "1"}, {"x-alpha", "2"}, {"X-Beta", "3"}};
        scripted.body = R"({"ok":true})";
        server.push_response(scripted);

        // X-Sign appears twice with another header in between, and content-type is in lower case,
        // so a recording that merged, sorted or normalised headers would fail. The body is 13
        // bytes, matching its Content-Length.
        const std::string request =
            "POST /api/v1/order?symbol=BTCUSDT HTTP/1.1\r\nHost: localhost\r\nX-Sign: abc\r\n"
            "content-type: application/json\r\nX-Sign: second\r\nContent-Length: 13\r\n\r\n{\"qty\":\"0.1\"}";
        // The two clock readings enclose the exchange, so the recorded arrival must lie between
        // them; all three use the steady clock.
        const auto sent = std::chrono::steady_clock::now();
        const Exchange ex = run_exchange(server.port(), {request}, {.tls = tls});
        const auto answered = std::chrono::steady_clock::now();

        ASSERT_FALSE(ex.ec) << ex.ec.message();
        ASSERT_EQ(ex.responses.size(), 1u);
        const Response& res = ex.responses[0];
        EXPECT_EQ(res.result_int(), 418);
        EXPECT_EQ(res.reason(), "Short And Stout");
        EXPECT_EQ(res.body(), R"({"ok":true})");
        std::vector<std::pair<std::string, std::string>> got_headers;
        for (const auto& f : res) got_headers.emplace_back(f.name_string(), f.value());
        // The server adds Content-Length after the scripted headers; {"ok":true} is 11 bytes.
        EXPECT_EQ(got_headers,
                  (HeaderList{{"X-Zeta", "1"}, {"x-alpha", "2"}, {"X-Beta", "3"}, {"Content-Length", "11"}}));

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].target, "/api/v1/order?symbol=BTCUSDT");
        EXPECT_EQ(requests[0].headers, (HeaderList{{"Host", "localhost"},
                                                   {"X-Sign", "abc"},
                                                   {"content-type", "application/json"},
                                                   {"X-Sign", "second"},
                                                   {"Content-Length", "13"}}));
        // Lookup by name ignores case, unlike the stored list, and a missing header gives nullopt
        // instead of an empty string.
        EXPECT_EQ(requests[0].header("CONTENT-TYPE"), "application/json");
        EXPECT_EQ(requests[0].header("X-Missing"), std::nullopt);
        EXPECT_EQ(requests[0].body, R"({"qty":"0.1"})");
        EXPECT_EQ(requests[0].connection, 0);
        EXPECT_GE(requests[0].arrived, sent);
        EXPECT_LE(requests[0].arrived, answered);
    }
}

TEST(FakeHttpServer, KeepAliveReusesTheConnectionUntilAskedToClose) {
    FakeHttpServer server;
    // Echoing the target ties each answer to its request, so a mixed-up order on the shared
    // connection would show.
    server.set_handler([](const RecordedRequest& r) { return ok(r.target); });

    const Exchange first = run_exchange(server.port(), {get("/a"), get("/b")});
    ASSERT_FALSE(first.ec) << first.ec.message();
    ASSERT_EQ(first.responses.size(), 2u);
    EXPECT_EQ(first.responses[1].body(), "/b");

    // Connection: close from either side ends the connection after the answer.
    const Exchange closed_by_client =
        run_exchange(server.port(), {get("/c", "Connection: close\r\n")}, {.read_after = true});
    // The read after the answer has to end in eof, an orderly close, and not in a reset or a
    // timeout.
    EXPECT_EQ(closed_by_client.after, asio::error::eof);

    FakeResponse closing = ok("bye");
    closing.headers = {{"Connection", "close"}};
    server.push_response(closing);
    const Exchange closed_by_server = run_exchange(server.port(), {get("/d")}, {.read_after = true});
    EXPECT_EQ(closed_by_server.after, asio::error::eof);

    std::vector<std::pair<std::string, int>> seen;
    for (const auto& r : server.requests()) seen.emplace_back(r.target, r.connection);
    // Connections are numbered from 0 in accept order: /a and /b share connection 0, while /c and
    // /d each came on a new one.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"/a", 0}, {"/b", 0}, {"/c", 1}, {"/d", 2}}));
}

TEST(FakeHttpServer, DecodesAChunkedRequestBody) {
    FakeHttpServer server;
    server.push_response(ok(""));
    // Chunks of 4 and 3 bytes, then the zero-length chunk that ends the body. The recorded body
    // must be the 7 joined bytes without the chunk sizes.
    const Exchange ex =
        run_exchange(server.port(), {"POST /x HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: "
                                     "chunked\r\n\r\n4\r\nabcd\r\n3\r\nefg\r\n0\r\n\r\n"});
    ASSERT_FALSE(ex.ec) << ex.ec.message();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, "abcdefg");
}

TEST(FakeHttpServer, TheQueueGoesFirstThenTheHandlerThen501) {
    FakeHttpServer server;
    // With an empty queue and no handler yet, the server still answers, with 501, so a forgotten
    // script shows up as a status and not as a hang.
    const Exchange unscripted = run_exchange(server.port(), {get("/nothing")});
    ASSERT_EQ(unscripted.responses.size(), 1u);
    EXPECT_EQ(unscripted.responses[0].result_int(), 501);

    server.push_response(ok("queued"));
    server.set_handler([](const RecordedRequest&) { return ok("handled"); });
    // A queued response is used once and the handler stays: /1 takes "queued", then /2 and /3 both
    // reach the handler.
    const Exchange ex = run_exchange(server.port(), {get("/1"), get("/2"), get("/3")});
    ASSERT_EQ(ex.responses.size(), 3u);
    EXPECT_EQ(ex.responses[0].body(), "queued");
    EXPECT_EQ(ex.responses[1].body(), "handled");
    EXPECT_EQ(ex.responses[2].body(), "handled");
}

TEST(FakeHttpServer, GzipsTheBodyOnRequest) {
    FakeHttpServer server;
    // 2000 equal characters pack to well under the 200 bytes checked below, so a body sent
    // unpacked would fail. The different ending shows that the stream is complete to its last
    // byte.
    FakeResponse packed = ok(std::string(2000, 'z') + "end");
    packed.gzip = true;
    server.push_response(packed);
    const Exchange ex = run_exchange(server.port(), {get("/gz")});
    ASSERT_EQ(ex.responses.size(), 1u);
    const Response& res = ex.responses[0];
    EXPECT_EQ(res[http::field::content_encoding], "gzip");
    // Content-Length has to count the packed bytes on the wire, not the 2003 bytes of the
    // original.
    EXPECT_EQ(res[http::field::content_length], std::to_string(res.body().size()));
    EXPECT_LT(res.body().size(), 200u);
    EXPECT_EQ(gunzip(res.body()), std::string(2000, 'z') + "end");
}

TEST(FakeHttpServer, WaitsTheScriptedDelayBeforeAnswering) {
    FakeHttpServer server;
    FakeResponse slow = ok("late");
    slow.delay = 300ms;
    server.push_response(slow);
    const auto start = std::chrono::steady_clock::now();
    const Exchange ex = run_exchange(server.port(), {get("/slow")});
    // Only a lower bound is checked, so a slow machine cannot fail the test. The clock starts
    // before the client connects, which can only lengthen the measured time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    ASSERT_EQ(ex.responses.size(), 1u);
    EXPECT_EQ(ex.responses[0].body(), "late");
}

TEST(FakeHttpServer, InjectedFaultsReachTheClientAsErrors) {
    ScopedCaTrust trust;
    struct Case {
        const char* name;
        FakeResponse::Fault fault;
        bool expect_header;  // the head arrives before the connection drops
    };
    const Case cases[] = {
        {"close without answer", FakeResponse::Fault::CloseWithoutAnswer, false},
        {"half body then close", FakeResponse::Fault::HalfBodyThenClose, true},
    };
    for (const Case& c : cases) {
        for (bool tls : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (tls ? " over TLS" : ""));
            FakeHttpServer server({.tls = tls});
            FakeResponse broken = ok("0123456789");
            broken.fault = c.fault;
            server.push_response(broken);
            const Exchange ex = run_exchange(server.port(), {get("/f")}, {.tls = tls});
            // Both faults must surface as an error with no complete response; they differ in
            // whether a partial one is left behind.
            EXPECT_TRUE(ex.ec);
            EXPECT_TRUE(ex.responses.empty());
            ASSERT_EQ(ex.partial.has_value(), c.expect_header);
            if (ex.partial) {
                // The head promises 10 bytes but half of them arrive, "01234", so the client can
                // tell that the body was cut short.
                EXPECT_EQ((*ex.partial)[http::field::content_length], "10");
                EXPECT_EQ(ex.partial->body(), "01234");
            }
            // The request is recorded even though its answer was broken on purpose.
            EXPECT_EQ(server.requests().size(), 1u);
        }
    }
}

TEST(FakeHttpServer, NeverAnswerHoldsTheConnectionUntilStopped) {
    FakeHttpServer server;
    FakeResponse silent;
    silent.fault = FakeResponse::Fault::NeverAnswer;
    server.push_response(silent);
    // The exchange blocks until the connection ends, so it runs on another thread while this one
    // watches and stops the server.
    auto client = std::async(std::launch::async, [&] { return run_exchange(server.port(), {get("/hang")}); });
    // Waiting for the request first makes the 300 ms below measure a held answer and not a slow
    // connect.
    ASSERT_TRUE(server.wait_for_requests(1, 5s));
    EXPECT_EQ(client.wait_for(300ms), std::future_status::timeout);
    // stop() is what releases the client, so it must come before get(), which blocks until the
    // exchange is over.
    server.stop();
    const Exchange ex = client.get();
    EXPECT_TRUE(ex.ec);
    EXPECT_TRUE(ex.responses.empty());
}

TEST(FakeHttpServer, DropsAConnectionWhoseStepMissesTheDeadline) {
    FakeHttpServer server({.op_timeout = 200ms});
    // The request never completes: the head is cut short, so the server's read deadline passes.
    const Exchange ex = run_exchange(server.port(), {"GET / HTTP/1.1\r\nHost: loc"});
    EXPECT_TRUE(ex.ec);
    // A request is recorded once it is complete, so a head that was cut short leaves no entry.
    EXPECT_TRUE(server.requests().empty());
}

TEST(FakeHttpServer, StopsByItselfAfterItsLifetime) {
    // With a 30 s step deadline, the 300 ms lifetime is the limit that can end this connection.
    auto server = std::make_unique<FakeHttpServer>(LoopbackOptions{.op_timeout = 30s, .max_lifetime = 300ms});
    FakeResponse silent;
    silent.fault = FakeResponse::Fault::NeverAnswer;
    server->push_response(silent);
    const unsigned short port = server->port();

    // A held connection is dropped and the port closes, well before any deadline would have fired.
    const Exchange held = run_exchange(port, {get("/held")});
    EXPECT_TRUE(held.ec);
    const Exchange later = run_exchange(port, {get("/later")});
    // A refused connection shows that the listening socket itself is gone. The record stays
    // readable after the server has stopped, and the later attempt adds nothing to it.
    EXPECT_EQ(later.ec, asio::error::connection_refused);
    EXPECT_EQ(server->requests().size(), 1u);
    server.reset();  // and the destructor still returns
}

TEST(FakeHttpServer, TlsVerificationFollowsTheTrustedCaAndTheHostName) {
    // The server certificate covers localhost and 127.0.0.1. Each failing case changes one thing,
    // the host name or the trusted CA, so it is clear which check rejected it.
    const TestCa other = TestCa::make_untrusted();
    struct Case {
        const char* name;
        const TestCa* trusted;
        const char* host;
        bool ok;
    };
    const Case cases[] = {
        {"localhost", &TestCa::shared(), "localhost", true},
        {"loopback address", &TestCa::shared(), "127.0.0.1", true},
        {"another host name", &TestCa::shared(), "example.com", false},
        {"another CA", &other, "localhost", false},
    };
    FakeHttpServer server({.tls = true});
    server.set_handler([](const RecordedRequest&) { return ok("secure"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Trust is switched for each case while the server keeps running, and the former value
        // returns at the end of each round.
        ScopedCaTrust trust(*c.trusted);
        const Exchange ex = run_exchange(server.port(), {get("/")}, {.tls = true, .verify_host = c.host});
        if (c.ok) {
            ASSERT_FALSE(ex.ec) << ex.ec.message();
            ASSERT_EQ(ex.responses.size(), 1u);
            EXPECT_EQ(ex.responses[0].body(), "secure");
        } else {
            ASSERT_TRUE(ex.ec);
            // Checking the message keeps an unrelated failure, such as a refused connection, from
            // passing as a failed verification.
            EXPECT_NE(ex.ec.message().find("certificate verify failed"), std::string::npos)
                << ex.ec.message();
        }
    }
}

TEST(FakeHttpServer, PresentsACertificateFromTheGivenCa) {
    // Declared before the server, which receives a pointer to it, so it is destroyed after the
    // server.
    const TestCa other = TestCa::make_untrusted();
    FakeHttpServer server({.tls = true, .ca = &other});
    server.set_handler([](const RecordedRequest&) { return ok("other"); });
    {
        // While the shared CA is trusted the exchange must fail, which proves that the server is
        // not presenting its default certificate. The inner scope ends that trust before the other
        // CA's begins.
        ScopedCaTrust trust;
        EXPECT_TRUE(run_exchange(server.port(), {get("/")}, {.tls = true}).ec);
    }
    ScopedCaTrust trust(other);
    const Exchange ex = run_exchange(server.port(), {get("/")}, {.tls = true});
    ASSERT_FALSE(ex.ec) << ex.ec.message();
    EXPECT_EQ(ex.responses.at(0).body(), "other");
}

}  // namespace
}  // namespace dudovevo
