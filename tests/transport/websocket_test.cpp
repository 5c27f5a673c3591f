/*
 * Drives the WebSocket client through its whole life on loopback: connecting directly or through a
 * proxy, TLS, the upgrade, messages, pings, deadlines, closing and the error text of each failure.
 * A typical test starts a fake server with a script, builds the URL from the server's port, runs a
 * client coroutine to its end and then checks what the client got and what the server recorded.
 * Proxy tests must install the registry before they connect, because the client finds its proxy
 * there by venue name. The registry and the endpoint overrides outlast a single test, so the
 * fixture resets both.
 */
#include "transport/websocket.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cctype>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "support/fake_proxy.hpp"
#include "support/fake_ws_server.hpp"
#include "support/loopback_proxy_record.hpp"
#include "support/real_proxy.hpp"
#include "support/real_proxy_cases.hpp"
#include "support/test_ca.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;
using namespace asio::experimental::awaitable_operators;

// No test waits longer than this for its client.
constexpr auto kTestLimit = 20s;
// Quick enough for the time-out tests, long enough for a loopback exchange.
constexpr WsTimeouts kQuick{300ms, 300ms, 300ms, {300ms, 300ms}};

// Runs a client coroutine to its end on a fresh io_context; false if it had not finished in time.
// Everything the client connects must be gone when it returns, as with any Asio context.
bool run(const std::function<asio::awaitable<void>()>& client) {
    // The closure behind the client holds the captures its coroutine uses, and the coroutine frame
    // merely refers to them. The caller's std::function therefore has to live until this function
    // returns, which a temporary argument does.
    asio::io_context io;
    bool done = false;
    asio::co_spawn(io, client(), [&](std::exception_ptr e) {
        done = true;
        if (e) ADD_FAILURE() << "the client threw";
    });
    // This returns as soon as the context runs out of work, so a passing test does not sit out the
    // limit. If the limit passes first, the completion handler has not run and done is still
    // false.
    io.run_for(kTestLimit);
    return done;
}

// Success gets a text of its own, so a connect that should have failed shows up as a plain
// mismatch.
std::string error_of(const Result<WebSocket>& result) {
    return result ? std::string("<connected>") : result.error().text;
}

// Errors come in angle brackets and messages with a "text:" or "binary:" prefix, so a single
// string comparison checks the outcome, the frame type and the content, and an error cannot pass
// for a message.
std::string text_of(const Result<WsMessage>& message) {
    if (!message) return "<" + message.error().text + ">";
    return (message->binary ? "binary:" : "text:") + message->data;
}

// The error of one connect that is expected to fail.
std::string connect_error(std::string url, std::string venue = "test_venue", WsTimeouts timeouts = {}) {
    // This stays in place if the coroutine does not finish in time, so the caller's comparison
    // fails as well.
    std::string error = "<not finished>";
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in a
    // function that returns a string.
    EXPECT_TRUE(run([&]() -> asio::awaitable<void> {
        error = error_of(co_await connect_websocket(url, venue, timeouts));
    }));
    return error;
}

// A text message goes back as text and any other kind as binary, so the frame type makes the round
// trip along with the payload.
std::vector<WsAction> echo(const WsReceived& m) {
    return {m.kind == WsReceived::Kind::Text ? WsAction::text(m.payload) : WsAction::binary(m.payload)};
}

// The path is appended as it stands: it has to bring its own leading slash and may carry a query.
std::string url_of(const FakeWsServer& server, bool tls, std::string_view path = "/ws") {
    return std::string(tls ? "wss://localhost:" : "ws://127.0.0.1:") + std::to_string(server.port()) +
           std::string(path);
}

// Names are compared without regard to case, as HTTP requires, and the four-iterator std::equal is
// false for names of different length. The lambda takes unsigned char because std::tolower is
// undefined for negative values. Each match adds 1, so a header sent twice gives 2.
int count_named(const HeaderList& headers, std::string_view name) {
    int n = 0;
    for (const auto& field : headers) {
        n += std::equal(field.first.begin(), field.first.end(), name.begin(), name.end(),
                        [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    }
    return n;
}

// Each test starts and ends with every venue direct and no endpoint overrides.
class WebSocketTest : public ::testing::Test {
  protected:
    // Clearing at both ends means that a test cut short by a fatal assertion, or one that left its
    // own entries, does not affect the next one.
    void SetUp() override {
        install_proxy_registry({});
        clear_endpoint_overrides();
    }
    void TearDown() override {
        install_proxy_registry({});
        clear_endpoint_overrides();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it is in force for the
    // whole test body.
    ScopedCaTrust trust_;
};

TEST_F(WebSocketTest, TextAndBinaryGoBothWaysOverWsAndWss) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "wss" : "ws");
        FakeWsServer server({.tls = tls});
        server.set_default_script({.on_message = echo});
        // The length is given because the text starts with a zero byte, where a plain C string
        // would end. It counts three escaped bytes plus the seven characters of " packed", 10 in
        // all.
        const std::string binary("\x00\x01\xFF packed", 10);
        std::vector<std::string> got;
        int status = 0;
        ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
            auto ws = co_await connect_websocket(url_of(server, tls, "/stream?streams=btcusdt@depth"),
                                                 "test_venue");
            if (!ws) {
                got.push_back(ws.error().text);
                co_return;
            }
            status = ws->handshake_status();
            // The read is already waiting when the write goes out: one of each may be in flight.
            auto [first, sent] = co_await (ws->read() && ws->write_text("hello"));
            // The server speaks only when spoken to here, so the read can finish only after the
            // write has gone out. Awaiting the two one after the other, read first, would hang.
            got.push_back(text_of(first));
            EXPECT_TRUE(sent) << sent.error().text;
            auto written = co_await ws->write_binary(binary);
            EXPECT_TRUE(written) << written.error().text;
            got.push_back(text_of(co_await ws->read()));
        }));
        EXPECT_EQ(got, (std::vector<std::string>{"text:hello", "binary:" + binary}));
        EXPECT_EQ(status, 101);
        // The wait has to come before the index below: with no handshake recorded, element 0 would
        // not exist. ASSERT stops the test in that case.
        ASSERT_TRUE(server.wait_for_handshakes(1, 5s));
        EXPECT_EQ(server.handshakes()[0].target, "/stream?streams=btcusdt@depth");
    }
}

TEST_F(WebSocketTest, HandshakeCarriesOurUserAgentUnlessTheCallerHasOne) {
    struct Case {
        const char* name;
        WsHeaders headers;
        std::string user_agent;
        std::optional<std::string> origin;
    };
    // The lower-case entry shows that the caller's header is recognised whatever its case. A
    // case-sensitive check would add a second agent header, and the count below would be 2.
    const Case cases[] = {
        {"no headers", {}, "Kestrix-Dudovevo/1.0", std::nullopt},
        {"caller's own agent in lower case", {{"user-agent", "Mine/2"}}, "Mine/2", std::nullopt},
        {"other caller headers",
         {{"Origin", "https://www.example.com"}},
         "Kestrix-Dudovevo/1.0",
         "https://www.example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer server;
        ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
            // Named, not a braced temporary inside the co_await: g++ 12 would destroy that one twice.
            WsRequest request{url_of(server, false), c.headers};
            auto ws = co_await connect_websocket(std::move(request), "test_venue");
            EXPECT_TRUE(ws) << ws.error().text;
        }));
        ASSERT_TRUE(server.wait_for_handshakes(1, 5s));
        const WsHandshake h = server.handshakes()[0];
        EXPECT_EQ(count_named(h.headers, "user-agent"), 1);
        EXPECT_EQ(h.header("User-Agent"), c.user_agent);
        EXPECT_EQ(h.header("Origin"), c.origin);
        // The server is not on the default port, so the Host header has to name the port too.
        EXPECT_EQ(h.header("Host"), "127.0.0.1:" + std::to_string(server.port()));
        EXPECT_EQ(h.header("Sec-WebSocket-Version"), "13");
    }
}

TEST_F(WebSocketTest, PlainConnectSendsNoHeadersOfItsOwnAndIgnoresTheRegistry) {
    FakeWsServer server;
    FakeProxy proxy({ProxyStep::hold()});
    // The venue that the other tests connect as has a proxy here, so a connect that looked at the
    // registry would reach it and be counted. The proxy then merely holds the connection.
    install_proxy_registry({{"test_venue", loopback_proxy(ProxyKind::Http, proxy.port())}});
    ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
        auto ws = co_await connect_websocket_direct(url_of(server, false));
        EXPECT_TRUE(ws) << ws.error().text;
    }));
    ASSERT_TRUE(server.wait_for_handshakes(1, 5s));
    EXPECT_EQ(count_named(server.handshakes()[0].headers, "user-agent"), 0);
    EXPECT_EQ(proxy.connections(), 0);
}

TEST_F(WebSocketTest, ProtocolPingsAreAnsweredByTheLayer) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "wss" : "ws");
        FakeWsServer server({.tls = tls});
        // The ping is sent ahead of the text, so the client's single read has to take it in,
        // answer it and go on to the message without reporting the ping to its caller.
        server.set_default_script({.on_accept = {WsAction::ping("hb-1"), WsAction::text("after ping")}});
        std::string got;
        ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
            auto ws = co_await connect_websocket(url_of(server, tls), "test_venue");
            if (!ws) co_return;
            got = text_of(co_await ws->read());
            auto pinged = co_await ws->ping("ours");
            EXPECT_TRUE(pinged) << pinged.error().text;
            // RFC 6455 limits the payload of a control frame to 125 bytes, so 126 is the smallest
            // size to be refused. The refusal is an ordinary error result.
            auto too_long = co_await ws->ping(std::string(126, 'p'));
            EXPECT_EQ(too_long ? "" : too_long.error().text,
                      "WebSocket protocol error: ping payload over 125 bytes");
        }));
        EXPECT_EQ(got, "text:after ping");
        // Two frames are expected, in this order: the pong goes out during the read, which has
        // finished before the client sends its own ping.
        ASSERT_TRUE(server.wait_for_received(2, 5s));
        const auto received = server.received();
        EXPECT_EQ(received[0].kind, WsReceived::Kind::Pong);
        EXPECT_EQ(received[0].payload, "hb-1");
        EXPECT_EQ(received[1].kind, WsReceived::Kind::Ping);
        EXPECT_EQ(received[1].payload, "ours");
    }
}

TEST_F(WebSocketTest, ReadDeadlineLeavesTheConnectionUsable) {
    FakeWsServer server;
    server.set_default_script(
        {.on_message = [](const WsReceived&) { return std::vector<WsAction>{WsAction::text("late")}; }});
    std::vector<std::string> got;
    ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
        auto ws = co_await connect_websocket(url_of(server, false), "test_venue");
        if (!ws) co_return;
        // Nothing has been sent yet and the server speaks only in reply, so this read has to run
        // into its 100 ms. The deadline ends the caller's wait, not the connection.
        got.push_back(text_of(co_await ws->read(100ms)));
        (void)co_await ws->write_text("go");
        // The message arrives on the read that was already under way.
        got.push_back(text_of(co_await ws->read(5s)));
    }));
    EXPECT_EQ(got, (std::vector<std::string>{"<IO error: timed out>", "text:late"}));
}

// Both parameters are references that the coroutine keeps using after it suspends, so the caller
// has to keep the socket and the string alive until it ends. The test below does so by awaiting
// it.
asio::awaitable<void> read_into(WebSocket& ws, std::string& out) { out = text_of(co_await ws.read()); }

TEST_F(WebSocketTest, AbortingTheReaderEndsItsWait) {
    FakeWsServer server;
    std::string got;
    ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
        auto ws = co_await connect_websocket(url_of(server, false), "test_venue");
        if (!ws) co_return;
        const auto executor = co_await asio::this_coro::executor;
        asio::cancellation_signal abort;
        asio::steady_timer later(executor, 50ms);
        // The delay lets the reader get into its wait first. The type is terminal because a
        // coroutine started with co_spawn reacts to that type alone by default.
        later.async_wait(
            [&](const boost::system::error_code&) { abort.emit(asio::cancellation_type::terminal); });
        // The read runs as a coroutine of its own, so the signal ends that one and the outer
        // client carries on. The abort comes back as an error result, not as an exception, which
        // is why read_into still fills in its string.
        co_await asio::co_spawn(executor, read_into(*ws, got),
                                asio::bind_cancellation_slot(abort.slot(), asio::use_awaitable));
    }));
    EXPECT_EQ(got, "<IO error: Operation canceled>");
}

TEST_F(WebSocketTest, PeerCloseAndDropEndTheStream) {
    struct Case {
        const char* name;
        bool tls;
        std::vector<WsAction> script;
        std::string error;
        bool closed_by_peer;
    };
    // The errors here are prefixes. For a dropped connection the words after "IO error: " are left
    // open, while a close frame has to give its code and, if there is one, its reason.
    const Case cases[] = {
        {"close with code and reason",
         false,
         {WsAction::close(4001, "going away")},
         "closed: 4001 going away",
         true},
        {"close with code only", true, {WsAction::close(1000)}, "closed: 1000", true},
        {"drop over ws", false, {WsAction::drop()}, "IO error: ", false},
        {"drop over wss", true, {WsAction::drop()}, "IO error: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer server({.tls = c.tls});
        // Every script starts with a good message, so the error on the second read comes from the
        // close or drop and not from a connection that never worked.
        std::vector<WsAction> script = {WsAction::text("first")};
        script.insert(script.end(), c.script.begin(), c.script.end());
        server.set_default_script({.on_accept = script});
        std::vector<std::string> got;
        bool by_peer = false;
        ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
            auto ws = co_await connect_websocket(url_of(server, c.tls), "test_venue");
            if (!ws) co_return;
            got.push_back(text_of(co_await ws->read(5s)));
            got.push_back(text_of(co_await ws->read(5s)));
            // True only when a close frame arrived; a connection that is simply dropped leaves it
            // false, so callers can tell the two apart.
            by_peer = ws->closed_by_peer();
            auto after = co_await ws->write_text("too late");
            EXPECT_FALSE(after);
        }));
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], "text:first");
        EXPECT_TRUE(got[1].starts_with("<" + c.error)) << got[1];
        EXPECT_EQ(by_peer, c.closed_by_peer);
    }
}

// The server goes away at each of its steps in turn (accept, TLS, upgrade request, upgrade answer,
// first frame) until the first message gets through; each step has its own text.
TEST_F(WebSocketTest, AServerThatGoesAwayAtAnyStepGivesItsText) {
    struct Case {
        const char* name;
        bool tls;
        std::vector<std::string> errors;  // by the step the server goes away at; <read error>
    };
    // Beast's and Asio's own words for a peer that went away without a close (or a TLS close_notify).
    const std::string kEnd = "IO error: end of stream";
    const std::string kTruncated = "IO error: stream truncated";
    // Texts without brackets come from the connect, bracketed ones from a read after a successful
    // connect. The wss list is one entry longer because the TLS handshake is a step of its own.
    const Case cases[] = {
        {"ws", false, {kEnd, kEnd, kEnd, "<IO error: End of file>"}},
        {"wss", true, {kTruncated, kTruncated, kTruncated, kTruncated, "<" + kTruncated + ">"}},
    };
    for (const Case& c : cases) {
        // The loop has no bound of its own: it ends when the message gets through or an assertion
        // fails. For ws, steps 0 to 3 have to fail and step 4 has to deliver the message, which
        // equals the list's size of 4. A failure that comes too early or too late in the count is
        // therefore noticed as well.
        for (int step = 0;; ++step) {
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
            LoopbackOptions options;
            options.tls = c.tls;
            options.fail_at_step = step;
            FakeWsServer server(options);
            server.set_default_script({.on_accept = {WsAction::text("first")}});
            std::string outcome = "<not finished>";
            ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
                auto ws = co_await connect_websocket(url_of(server, c.tls), "test_venue", kQuick);
                if (!ws) {
                    outcome = ws.error().text;
                    co_return;
                }
                outcome = text_of(co_await ws->read(5s));
            }));
            if (outcome == "text:first") {
                EXPECT_EQ(static_cast<std::size_t>(step), c.errors.size());
                break;
            }
            // This has to come before the index below. If the server still fails after the last
            // listed step, the test ends here and prints the outcome.
            ASSERT_LT(static_cast<std::size_t>(step), c.errors.size()) << outcome;
            const std::string& start = c.errors[static_cast<std::size_t>(step)];
            EXPECT_EQ(outcome, start);
        }
    }
}

TEST_F(WebSocketTest, OurCloseSendsItsCode) {
    // With a read under way (left by a passed deadline), the close still completes; the reader then
    // learns that the stream is closed.
    for (const bool read_pending : {false, true}) {
        SCOPED_TRACE(read_pending ? "read pending" : "no read");
        FakeWsServer server;
        std::vector<std::string> got;
        ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
            auto ws = co_await connect_websocket(url_of(server, false), "test_venue");
            if (!ws) co_return;
            // The server sends nothing, so the 20 ms pass and leave a read under way on the
            // stream, which the close then has to cope with.
            if (read_pending) (void)co_await ws->read(20ms);
            auto first = co_await ws->close(4000);
            got.push_back(first ? "closed" : first.error().text);
            // A second close is not a silent success: it reports that the connection is already
            // closed.
            auto second = co_await ws->close();
            got.push_back(second ? "closed" : second.error().text);
            got.push_back(text_of(co_await ws->read(1s)));
            EXPECT_FALSE(ws->closed_by_peer());
        }));
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], "closed");
        EXPECT_EQ(got[1], "Connection closed");
        // Any error will do, since its wording may differ between the two cases; a message would
        // start with "text:" or "binary:" instead.
        EXPECT_TRUE(got[2].starts_with("<")) << got[2];
        ASSERT_TRUE(server.wait_for_received(1, 5s));
        // The close is the first frame the server received, so the deadline that passed before it
        // sent nothing.
        EXPECT_EQ(server.received()[0].kind, WsReceived::Kind::Close);
        EXPECT_EQ(server.received()[0].close_code, 4000);
    }
}

TEST_F(WebSocketTest, MessagesOverTheCapFailTheRead) {
    FakeWsServer server;
    // One byte over the cap is the smallest message that has to fail. The text expected below,
    // after its prefix, is Beast's own.
    server.set_default_script({.on_accept = {WsAction::binary(std::string(kWsMessageMax + 1, 'x'))}});
    std::string got;
    ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
        auto ws = co_await connect_websocket(url_of(server, false), "test_venue");
        if (ws) got = text_of(co_await ws->read(10s));
    }));
    EXPECT_EQ(got, "<WebSocket protocol error: The WebSocket message exceeded the locally configured limit>");
}

TEST_F(WebSocketTest, RefusedHandshakeGivesTheStatus) {
    struct Case {
        int status;
        std::string error;
    };
    const Case cases[] = {
        {403, "HTTP error: 403 Forbidden"},
        {404, "HTTP error: 404 Not Found"},
        {503, "HTTP error: 503 Service Unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FakeWsServer server;
        // The server answers the upgrade request with this status instead of 101, and the client
        // has to turn it into an error with the number and its standard phrase.
        server.set_default_script({.refuse_status = c.status});
        EXPECT_EQ(connect_error(url_of(server, false)), c.error);
    }
}

TEST_F(WebSocketTest, UnusableUrlsFailBeforeConnecting) {
    struct Case {
        std::string url;
        std::string error;
    };
    const Case cases[] = {
        {"not a url at all", "URL error: not a valid URL"},
        {"ws:///path-only", "URL error: no host name in the URL"},
        {"ws:relative", "URL error: no host name in the URL"},
        {"https://example.com/ws", "URL error: URL scheme not supported"},
        {"wss://example.com:70000/ws", "URL error: invalid port"},
        // A decoded line break must not reach a proxy's CONNECT line.
        {"wss://evil%0d%0aHost:%20x/ws", "URL error: invalid host name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(connect_error(c.url), c.error);
    }
}

TEST_F(WebSocketTest, HeaderWithALineBreakIsRefused) {
    FakeWsServer server;
    std::string error;
    ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
        // Written out unchanged, this value would end the Cookie line and add a header of its own
        // to the request. The connect has to fail before the upgrade request goes out, hence the
        // empty handshake list below.
        WsRequest request{url_of(server, false), {{"Cookie", "a=1\r\nX-Injected: yes"}}};
        error = error_of(co_await connect_websocket(std::move(request), "test_venue"));
    }));
    EXPECT_EQ(error, "HTTP format error: invalid header field");
    EXPECT_TRUE(server.handshakes().empty());
}

TEST_F(WebSocketTest, CertificateMustComeFromATrustedCaForTheHost) {
    // The cases and the servers hold a plain pointer to this CA, so it has to outlive them. A null
    // pointer in a case leaves the server without a CA of the test's choosing.
    const TestCa untrusted = TestCa::make_untrusted();
    struct Case {
        const char* name;
        const TestCa* ca;
        std::string host;  // resolves to 127.0.0.1
        std::string error;
    };
    // "127.1" is the loopback address in a form the certificate does not name.
    const Case cases[] = {
        {"unknown CA", &untrusted, "localhost", "TLS error: certificate verify failed"},
        {"wrong host name", nullptr, "127.1", "TLS error: certificate verify failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer server({.tls = true, .ca = c.ca});
        const std::string error =
            connect_error("wss://" + c.host + ":" + std::to_string(server.port()) + "/ws");
        // Compared as a prefix because more detail may follow the fixed words.
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        // Verification fails during the TLS handshake, so no upgrade request, with its path and
        // headers, reaches the server.
        EXPECT_TRUE(server.handshakes().empty());
    }
}

TEST_F(WebSocketTest, SilentStepsTimeOut) {
    FakeProxy silent_after_socks(
        {ProxyStep::read(3), ProxyStep::write(std::string("\x05\x00", 2)), ProxyStep::read(5 + 9 + 2),
         ProxyStep::write(std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x50", 10)), ProxyStep::hold()});
    struct Case {
        const char* name;
        bool tls;
        bool through_proxy;
    };
    const Case cases[] = {
        {"direct ws, handshake held", false, false},
        {"direct wss, handshake held", true, false},
        {"wss through a proxy that goes silent after the tunnel", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeWsServer server({.tls = c.tls});
        server.set_default_script({.hold_handshake = true});
        std::string url = url_of(server, c.tls);
        if (c.through_proxy) {
            install_proxy_registry(
                {{"test_venue", loopback_proxy(ProxyKind::Socks5, silent_after_socks.port())}});
            // The port in this URL is just what the proxy is asked for. The scripted proxy
            // connects to nothing, so the fake server plays no part in this case.
            url = "wss://127.0.0.1:1/ws";
        }
        // The three cases stop at different steps but have to give the same text, and the 300 ms
        // limits keep the test short.
        EXPECT_EQ(connect_error(url, "test_venue", kQuick), "IO error: timed out");
        install_proxy_registry({});
    }
}

TEST_F(WebSocketTest, UrlIsRewrittenByEndpointOverrides) {
    FakeWsServer server;
    // The override replaces the start of the URL and keeps the rest, so "/ws/btcusdt@depth"
    // arrives as the target. The scheme changes with it, from wss to ws, which lets a server
    // without TLS answer.
    ASSERT_TRUE(set_endpoint_overrides(
        {{"wss://stream.example.com", "ws://127.0.0.1:" + std::to_string(server.port())}}));
    ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
        auto ws = co_await connect_websocket("wss://stream.example.com/ws/btcusdt@depth", "test_venue");
        EXPECT_TRUE(ws) << ws.error().text;
    }));
    ASSERT_TRUE(server.wait_for_handshakes(1, 5s));
    EXPECT_EQ(server.handshakes()[0].target, "/ws/btcusdt@depth");
}

// The scripted proxy refuses every CONNECT, so what it received is all that happened.
TEST_F(WebSocketTest, TunnelTargetIsTheUrlsHostAndPort) {
    struct Case {
        std::string url;
        std::string request_line;
    };
    // The port is written even when the URL leaves it out: 443 for wss and 80 for ws. An IPv6 host
    // keeps its brackets, without which its colons would run into the one before the port.
    const Case cases[] = {
        {"wss://stream.example.com/ws", "CONNECT stream.example.com:443 HTTP/1.1\r\n"},
        {"ws://stream.example.com/ws", "CONNECT stream.example.com:80 HTTP/1.1\r\n"},
        {"wss://stream.example.com:9443/ws", "CONNECT stream.example.com:9443 HTTP/1.1\r\n"},
        {"ws://stream.example.com:8080", "CONNECT stream.example.com:8080 HTTP/1.1\r\n"},
        {"wss://[::1]/ws", "CONNECT [::1]:443 HTTP/1.1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The proxy reads up to the blank line that ends the request headers, so the whole CONNECT
        // request is on record before the refusal goes out.
        FakeProxy proxy(
            {ProxyStep::read_until("\r\n\r\n"), ProxyStep::write("HTTP/1.1 403 Forbidden\r\n\r\n")});
        install_proxy_registry({{"test_venue", loopback_proxy(ProxyKind::Http, proxy.port())}});
        // The proxy's status line is passed on inside the error, so the user can see why it
        // refused.
        EXPECT_EQ(connect_error(c.url), "IO error: прокси отказал: HTTP/1.1 403 Forbidden");
        EXPECT_TRUE(proxy.received().starts_with(c.request_line)) << proxy.received();
    }
}

TEST_F(WebSocketTest, VenueWithoutProxyGoesDirectWhileAnotherHasOne) {
    FakeWsServer server;
    FakeProxy proxy({ProxyStep::hold()});
    // The registry is not empty, but its one entry belongs to another venue. The lookup has to go
    // by name and not fall back on whatever proxy there is.
    install_proxy_registry({{"other_venue", loopback_proxy(ProxyKind::Socks5, proxy.port())}});
    ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
        auto ws = co_await connect_websocket(url_of(server, false), "test_venue");
        EXPECT_TRUE(ws) << ws.error().text;
    }));
    EXPECT_EQ(server.handshakes().size(), 1u);
    EXPECT_EQ(proxy.connections(), 0);
}

TEST_F(WebSocketTest, UnreachableProxyFailsWithoutADirectAttempt) {
    FakeWsServer server;
    install_proxy_registry({{"test_venue", loopback_proxy(ProxyKind::Socks5, closed_port())}});
    EXPECT_EQ(connect_error(url_of(server, false)), "IO error: прокси недоступен: Connection refused");
    // The server is up and a direct connect to it would have worked, so an attempt to go round the
    // dead proxy would have left a handshake here.
    EXPECT_TRUE(server.handshakes().empty());
}

TEST_F(WebSocketTest, RealProxiesCarryWss) {
    for (const RealProxyCase& c : real_proxy_cases()) {
        SCOPED_TRACE(c.name);
        FakeWsServer server({.tls = true});
        server.set_default_script({.on_message = echo});
        auto proxy = RealProxy::start(c.program, {c.user, c.password, server.port()});
        // The result is dereferenced below, so a proxy program that did not start has to end the
        // test here, with its own error text.
        ASSERT_TRUE(proxy) << proxy.error().text;
        install_proxy_registry(
            {{"test_venue", loopback_proxy(c.kind, (*proxy)->port(), c.user, c.password)}});
        std::string got;
        ASSERT_TRUE(run([&]() -> asio::awaitable<void> {
            auto ws = co_await connect_websocket("wss://127.0.0.1:" + std::to_string(server.port()) + "/ws",
                                                 "test_venue");
            if (!ws) {
                got = ws.error().text;
                co_return;
            }
            (void)co_await ws->write_text("through");
            got = text_of(co_await ws->read(5s));
        }));
        EXPECT_EQ(got, "text:through") << (*proxy)->log_text();
        const std::string target = "127.0.0.1:" + std::to_string(server.port());
        // The programs word their logs differently: one reports the connection it made, and the
        // others are expected to log the CONNECT request line. A new program with a third wording
        // needs a branch here.
        const std::string needle = c.program == RealProxyProgram::Microsocks
                                       ? "connected to " + target
                                       : "CONNECT " + target + " HTTP/1.1";
        // The echo alone proves little, because the server can also be reached directly; the
        // proxy's log shows that the connection went through it. The wait allows for a log line
        // that is written late.
        EXPECT_TRUE((*proxy)->wait_for_log(needle, 5s)) << (*proxy)->log_text();
    }
}

}  // namespace
}  // namespace dudovevo
