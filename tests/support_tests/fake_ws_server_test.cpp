/*
 * Exercises FakeWsServer with a real WebSocket client over ws and wss. A test scripts the server,
 * runs a client coroutine through run_client(), and then checks both what the client saw and what
 * the server recorded. Results leave the coroutine through captured locals and are mostly checked
 * after it ends, because the ASSERT macros contain a plain return, which a coroutine does not
 * allow. The server works on a thread of its own, so tests often wait for the expected number of
 * records before reading them.
 */
#include "support/fake_ws_server.hpp"

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/beast/websocket/error.hpp>
#include <future>
#include <memory>

#include "support/loopback_gzip.hpp"
#include "support/test_ca.hpp"
#include "support_tests/client_runner.hpp"
#include "support_tests/ws_test_client.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
namespace http = boost::beast::http;
using test_client::connect_ws;
using test_client::Message;
using test_client::run_client;
using test_client::Upgrade;
using namespace std::chrono_literals;

// Answers with the same payload and kind; everything that is not Text goes back as binary.
std::vector<WsAction> echo(const WsReceived& m) {
    return {m.kind == WsReceived::Kind::Text ? WsAction::text(m.payload) : WsAction::binary(m.payload)};
}

// run_client() returns false when its time limit, five seconds by default, passes before the
// coroutine ends; an exception from the coroutine is rethrown there instead.
void expect_finished(bool finished) { EXPECT_TRUE(finished) << "client did not finish"; }

TEST(FakeWsServer, EchoesTextAndBinaryAndRecordsThem) {
    ScopedCaTrust trust;
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "wss" : "ws");
        FakeWsServer server({.tls = tls});
        server.set_default_script({.on_message = echo});
        Message text, binary;
        expect_finished(run_client([&]() -> asio::awaitable<void> {
            boost::system::error_code ec;
            Upgrade u;
            u.tls = tls;
            auto ws = co_await connect_ws(server.port(), ec, u);
            EXPECT_FALSE(ec) << ec.message();
            // EXPECT does not leave the coroutine, so a failed connect has to return explicitly
            // before `ws` is used.
            if (ec) co_return;
            co_await ws->send("hello", true);
            text = co_await ws->read();
            // Gzip output is not valid UTF-8, so it can only travel as a binary message. The
            // comparisons below pack the same text again and rely on getting identical bytes.
            co_await ws->send(gzip_bytes("packed"), false);
            binary = co_await ws->read();
        }));
        EXPECT_EQ(text.payload, "hello");
        EXPECT_TRUE(text.text);
        EXPECT_EQ(binary.payload, gzip_bytes("packed"));
        EXPECT_FALSE(binary.text);

        ASSERT_TRUE(server.wait_for_received(2, 5s));
        const auto got = server.received();
        EXPECT_EQ(got[0].kind, WsReceived::Kind::Text);
        EXPECT_EQ(got[0].payload, "hello");
        EXPECT_EQ(got[1].kind, WsReceived::Kind::Binary);
        EXPECT_EQ(got[1].payload, gzip_bytes("packed"));
    }
}

TEST(FakeWsServer, RecordsTheHandshakeTargetAndHeadersInOrder) {
    FakeWsServer server;
    expect_finished(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        Upgrade u;
        u.target = "/stream?streams=btcusdt@depth";
        // The two spellings of X-Second are kept apart by X-First, so the check below sees both
        // the order and the case of the names.
        u.extra = {{"X-Second", "2"}, {"X-First", "1"}, {"x-second", "again"}};
        auto ws = co_await connect_ws(server.port(), ec, u);
        EXPECT_FALSE(ec) << ec.message();
    }));
    // The handshake is recorded on the server's thread, so the test waits for it before taking the
    // first entry.
    ASSERT_TRUE(server.wait_for_handshakes(1, 5s));
    const WsHandshake h = server.handshakes().at(0);
    EXPECT_EQ(h.target, "/stream?streams=btcusdt@depth");
    // The Host header carries the port as well as the name, and lookup ignores case here too.
    EXPECT_EQ(h.header("host"), "localhost:" + std::to_string(server.port()));
    EXPECT_EQ(h.header("Upgrade"), "websocket");
    HeaderList ours;
    // Picks out the headers this test added; the client library sends its own, such as Host and
    // Upgrade, which would make the comparison depend on it.
    for (const auto& field : h.headers) {
        if (field.first.starts_with("X-") || field.first.starts_with("x-")) ours.push_back(field);
    }
    // Beast's client keeps repeated names together; the server records what went on the wire.
    EXPECT_EQ(ours, (HeaderList{{"X-Second", "2"}, {"x-second", "again"}, {"X-First", "1"}}));
}

TEST(FakeWsServer, SendsOnAcceptAndSeveralRepliesPerMessage) {
    FakeWsServer server;
    // The explicit length of 3 matters: built from the bare literal, the string would end at its
    // leading zero byte and be empty.
    server.set_default_script({
        .on_accept = {WsAction::text("welcome"), WsAction::binary(std::string("\x00\x01\x02", 3))},
        .on_message =
            [](const WsReceived& m) {
                // An empty list means no reply. Had "ignored" been answered, that reply would
                // arrive before "ack" and the third read would fail the check.
                if (m.payload != "subscribe") return std::vector<WsAction>{};
                return std::vector<WsAction>{WsAction::text("ack"), WsAction::text("snapshot")};
            },
    });
    std::vector<Message> got;
    expect_finished(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        auto ws = co_await connect_ws(server.port(), ec);
        if (ec) co_return;
        // The first two reads collect the on_accept messages in script order, before the client
        // has sent anything.
        got.push_back(co_await ws->read());
        got.push_back(co_await ws->read());
        co_await ws->send("ignored", true);
        co_await ws->send("subscribe", true);
        got.push_back(co_await ws->read());
        got.push_back(co_await ws->read());
    }));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].payload, "welcome");
    EXPECT_EQ(got[1].payload, std::string("\x00\x01\x02", 3));
    EXPECT_FALSE(got[1].text);
    EXPECT_EQ(got[2].payload, "ack");
    EXPECT_EQ(got[3].payload, "snapshot");
}

TEST(FakeWsServer, PingsAndRecordsThePong) {
    FakeWsServer server;
    // The ping goes out before the text, so the client has to process it, and answer it, on the
    // way to its first message.
    server.set_default_script({.on_accept = {WsAction::ping("hb-1"), WsAction::text("after ping")}});
    Message after;
    expect_finished(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        auto ws = co_await connect_ws(server.port(), ec);
        if (ec) co_return;
        // Beast answers the ping by itself while this read is pending.
        after = co_await ws->read();
        co_await ws->ping();
    }));
    EXPECT_EQ(after.payload, "after ping");
    // Two records are expected: the pong that Beast sent during the read, with the ping's payload,
    // and then the client's own ping.
    ASSERT_TRUE(server.wait_for_received(2, 5s));
    const auto got = server.received();
    EXPECT_EQ(got[0].kind, WsReceived::Kind::Pong);
    EXPECT_EQ(got[0].payload, "hb-1");
    EXPECT_EQ(got[1].kind, WsReceived::Kind::Ping);
}

TEST(FakeWsServer, ClosesWithTheScriptedCode) {
    FakeWsServer server;
    server.set_default_script({.on_accept = {WsAction::close(4001, "maintenance")}});
    Message end;
    std::uint16_t code = 0;
    std::string reason;
    expect_finished(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        auto ws = co_await connect_ws(server.port(), ec);
        if (ec) co_return;
        // This read takes in the close frame, so it must finish before the code and reason are
        // asked for.
        end = co_await ws->read();
        code = ws->close_code();
        reason = ws->close_reason();
    }));
    // `closed` means that a close frame arrived and the closing handshake ran, as opposed to a
    // lost connection.
    EXPECT_EQ(end.ec, websocket::error::closed);
    EXPECT_EQ(code, 4001);
    EXPECT_EQ(reason, "maintenance");
}

TEST(FakeWsServer, RecordsTheClientsCloseCode) {
    FakeWsServer server;
    expect_finished(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        auto ws = co_await connect_ws(server.port(), ec);
        if (ec) co_return;
        co_await ws->send("last words", true);
        co_await ws->close(1000);
    }));
    // The message and the close count as two records. The client may finish before the server has
    // stored the close, hence the wait.
    ASSERT_TRUE(server.wait_for_received(2, 5s));
    const auto got = server.received();
    EXPECT_EQ(got[0].payload, "last words");
    EXPECT_EQ(got[1].kind, WsReceived::Kind::Close);
    EXPECT_EQ(got[1].close_code, 1000);
}

TEST(FakeWsServer, DropsMidStreamWithoutACloseFrame) {
    ScopedCaTrust trust;
    for (bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "wss" : "ws");
        FakeWsServer server({.tls = tls});
        // The text ahead of the drop shows that the connection worked first, so the second read's
        // error comes from the cut and not from a failed start.
        server.set_default_script({.on_accept = {WsAction::text("one"), WsAction::drop()}});
        Message first, second;
        expect_finished(run_client([&]() -> asio::awaitable<void> {
            boost::system::error_code ec;
            Upgrade u;
            u.tls = tls;
            auto ws = co_await connect_ws(server.port(), ec, u);
            EXPECT_FALSE(ec) << ec.message();
            if (ec) co_return;
            first = co_await ws->read();
            second = co_await ws->read();
        }));
        EXPECT_EQ(first.payload, "one");
        EXPECT_TRUE(second.ec);
        // `closed` would mean that a close frame had arrived; a bare drop has to give some other
        // error.
        EXPECT_NE(second.ec, websocket::error::closed);
    }
}

TEST(FakeWsServer, RefusesTheHandshakeThenAcceptsTheNextConnection) {
    FakeWsServer server;
    // A pushed script serves one connection. The second attempt finds none queued and gets the
    // default script, which accepts it.
    server.push_script({.refuse_status = 429});
    http::response<http::string_body> refused;
    boost::system::error_code first_ec, second_ec;
    expect_finished(run_client([&]() -> asio::awaitable<void> {
        Upgrade u;
        // Gives the client somewhere to store the server's HTTP answer, so the status can be read
        // although no WebSocket was set up.
        u.response = &refused;
        co_await connect_ws(server.port(), first_ec, u);
        co_await connect_ws(server.port(), second_ec);
    }));
    EXPECT_EQ(first_ec, websocket::error::upgrade_declined);
    EXPECT_EQ(refused.result_int(), 429);
    EXPECT_FALSE(second_ec) << second_ec.message();
    const auto handshakes = server.handshakes();
    // The refused upgrade is recorded as well, so the accepted one is connection 1.
    ASSERT_EQ(handshakes.size(), 2u);
    EXPECT_EQ(handshakes[0].connection, 0);
    EXPECT_EQ(handshakes[1].connection, 1);
}

TEST(FakeWsServer, HoldsTheHandshakeUnansweredUntilStopped) {
    FakeWsServer server;
    server.push_script({.hold_handshake = true});
    boost::system::error_code ec;
    // The client blocks inside the handshake, so it runs on a second thread. `ec` is written there
    // and may be read only after get() has returned.
    auto client = std::async(std::launch::async, [&] {
        return run_client([&]() -> asio::awaitable<void> { co_await connect_ws(server.port(), ec); });
    });
    ASSERT_TRUE(server.wait_for_handshakes(1, 5s));
    // 300 ms is well below run_client()'s five-second limit, so a client still waiting here is
    // held by the server.
    EXPECT_EQ(client.wait_for(300ms), std::future_status::timeout);
    server.stop();
    // True means that stop() ended the connect attempt and the coroutine finished; false would
    // mean it had run into the time limit.
    EXPECT_TRUE(client.get());
    EXPECT_TRUE(ec);
}

TEST(FakeWsServer, WssVerificationFailsAgainstTheWrongCa) {
    FakeWsServer server({.tls = true});
    const TestCa other = TestCa::make_untrusted();
    // The server presents a certificate from the shared CA while the client trusts a different
    // one.
    ScopedCaTrust trust(other);
    boost::system::error_code ec;
    expect_finished(run_client([&]() -> asio::awaitable<void> {
        Upgrade u;
        u.tls = true;
        co_await connect_ws(server.port(), ec, u);
    }));
    EXPECT_NE(ec.message().find("certificate verify failed"), std::string::npos) << ec.message();
    // Verification fails during the TLS handshake, before the client sends its upgrade request, so
    // the server has nothing to record.
    EXPECT_TRUE(server.handshakes().empty());
}

TEST(FakeWsServer, NegotiatesPermessageDeflateWhenEnabled) {
    // The client offers compression in both rounds, so the server's setting alone decides whether
    // it is agreed.
    for (auto compression : {WsCompression::None, WsCompression::PermessageDeflate}) {
        const bool on = compression == WsCompression::PermessageDeflate;
        SCOPED_TRACE(on ? "deflate" : "no deflate");
        FakeWsServer server({}, compression);
        server.set_default_script({.on_message = echo});
        http::response<http::string_body> response;
        Message reply;
        const std::string big(5000, 'a');
        expect_finished(run_client([&]() -> asio::awaitable<void> {
            boost::system::error_code ec;
            Upgrade u;
            u.deflate = true;
            u.response = &response;
            auto ws = co_await connect_ws(server.port(), ec, u);
            if (ec) co_return;
            co_await ws->send(big, true);
            reply = co_await ws->read();
        }));
        EXPECT_EQ(reply.payload, big);
        // A missing header reads as an empty string, so the search below finds nothing in the
        // round without compression.
        const std::string extensions(response[http::field::sec_websocket_extensions]);
        // The extension must appear exactly when it was enabled. The echo has to match in both
        // rounds, as compression must not change what the reader gets.
        EXPECT_EQ(extensions.find("permessage-deflate") != std::string::npos, on) << extensions;
    }
}

TEST(FakeWsServer, DropsAnIdleClientAfterTheDeadline) {
    // The client connects and then reads without sending, so the server's own wait for data passes
    // its 200 ms deadline and the read ends in an error.
    FakeWsServer server({.op_timeout = 200ms});
    Message idle;
    expect_finished(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        auto ws = co_await connect_ws(server.port(), ec);
        if (ec) co_return;
        idle = co_await ws->read();
    }));
    EXPECT_TRUE(idle.ec);
}

TEST(FakeWsServer, StopsByItselfAfterItsLifetime) {
    // The 30 s step deadline lies beyond run_client()'s limit, so the 300 ms lifetime has to be
    // what drops the idle client.
    auto server = std::make_unique<FakeWsServer>(LoopbackOptions{.op_timeout = 30s, .max_lifetime = 300ms});
    const unsigned short port = server->port();
    Message held;
    boost::system::error_code later;
    expect_finished(run_client([&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        auto ws = co_await connect_ws(port, ec);
        if (ec) co_return;
        held = co_await ws->read();
        // Runs after the held read has failed, when the lifetime is over, so the port must already
        // refuse connections.
        co_await connect_ws(port, later);
    }));
    EXPECT_TRUE(held.ec);
    EXPECT_EQ(later, asio::error::connection_refused);
    // Destroys the server after it has stopped by itself, to show that the destructor's own stop
    // still returns.
    server.reset();
}

}  // namespace
}  // namespace dudovevo
