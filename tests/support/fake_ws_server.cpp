/*
 * Plays a scripted WebSocket server for tests. For each socket the runner accepts, a session
 * coroutine reads the upgrade request, takes a script, answers as it says, and then alternates
 * between reading a message and sending the script's replies to it. Upgrades and client frames are
 * appended to two vectors under one mutex, and a condition variable wakes the test threads waiting
 * for them to grow. A script is taken only once the upgrade has been read, so it has to be queued
 * before the client connects to be sure of applying.
 */
#include "support/fake_ws_server.hpp"

#include <algorithm>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "support/loopback_connection.hpp"

namespace dudovevo {

using namespace loopback;
namespace websocket = boost::beast::websocket;
namespace http = boost::beast::http;

struct FakeWsServer::Impl {
    Impl(const LoopbackOptions& o, WsCompression c)
        : options(o), compression(c), runner(o, [this](tcp::socket s, int index, asio::ssl::context* tls) {
              return session(std::move(s), index, tls);
          }) {}

    using Ws = websocket::stream<AnyStream>;

    // The socket and TLS pointer are forwarded through Connection into the stream under the
    // WebSocket layer. run_connection closes the socket once serve returns, so a bare co_return in
    // serve drops the client.
    asio::awaitable<void> session(tcp::socket socket, int index, asio::ssl::context* tls) {
        co_await run_connection<Ws>([this, index](Connection<Ws>& c) { return serve(c, index); },
                                    std::move(socket), tls);
    }

    asio::awaitable<void> serve(Connection<Ws>& c, int index) {
        auto& ws = c.stream;
        // Steps: accept, the TLS handshake (TLS only), reading the upgrade, answering it, then each
        // frame the script sends.
        StepCounter steps(options.fail_at_step);
        // Armed before the failure check because fail_step waits for the client to leave, and this
        // deadline bounds that wait.
        c.arm(options.op_timeout);
        if (steps.fails_next()) co_return co_await fail_step(c);
        // The order of the && matters: a plain server never draws a number for the handshake.
        // Reading the upgrade is therefore step 1 without TLS and step 2 with it.
        if (options.tls && steps.fails_next()) co_return co_await fail_handshake(c);
        if (co_await ws.next_layer().server_handshake()) co_return;
        // The upgrade request goes through our own parser so its headers are kept exactly as sent.
        boost::beast::flat_buffer buffer;
        RequestParser parser;
        c.arm(options.op_timeout);
        if (steps.fails_next()) co_return co_await fail_step(c);
        if (!co_await read_request(ws.next_layer(), buffer, parser)) co_return;
        // Rebuilt as a Beast message because async_accept needs one. It must be filled before
        // record_handshake below, which moves the target and headers out of the parser; insert
        // keeps repeated fields where set would replace them.
        http::request<http::empty_body> upgrade;
        upgrade.method_string(parser.method);
        upgrade.target(parser.target);
        upgrade.version(parser.version);
        for (const auto& [name, value] : parser.headers) upgrade.insert(name, value);
        const WsScript script =
            record_handshake({std::move(parser.target), std::move(parser.headers), index});

        // Without disarming, the watchdog would close the socket after op_timeout and end the hold
        // early. This check comes first, so a held script ignores refuse_status.
        if (script.hold_handshake) {
            c.disarm();
            co_await wait_for_peer_close(ws.next_layer());
            co_return;
        }
        // Written by hand below the WebSocket layer, with the number taken straight from the
        // script. A value of 403 gives "HTTP/1.1 403 Forbidden" and an empty body.
        if (script.refuse_status != 0) {
            auto phrase = http::obsolete_reason(http::int_to_status(script.refuse_status));
            const std::string refusal = "HTTP/1.1 " + std::to_string(script.refuse_status) + " " +
                                        std::string(phrase) +
                                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            c.arm(options.op_timeout);
            if (co_await write_all(ws.next_layer(), refusal)) co_await ws.next_layer().shutdown();
            co_return;
        }

        // The extension is negotiated while accepting, so the option has to be set before
        // async_accept; it takes effect only if the client offers it too.
        if (compression == WsCompression::PermessageDeflate) {
            websocket::permessage_deflate deflate;
            deflate.server_enable = true;
            ws.set_option(deflate);
        }
        // Beast calls this from inside a read, so the pong to a scripted ping is recorded while
        // the loop below waits in async_read.
        ws.control_callback([this, index](websocket::frame_type kind, boost::beast::string_view payload) {
            // Close frames are recorded from the read result, which carries the code.
            if (kind == websocket::frame_type::close) return;
            record({kind == websocket::frame_type::ping ? WsReceived::Kind::Ping : WsReceived::Kind::Pong,
                    std::string(payload), 0, index});
        });
        c.arm(options.op_timeout);
        if (steps.fails_next()) co_return co_await fail_step(c);
        // The request is passed in because its bytes have already been taken off the stream.
        if (auto [ec] = co_await ws.async_accept(upgrade, use_tuple); ec) co_return;
        // Sharing the counter continues the numbering: on a plain server the first on_accept
        // action is step 3, with TLS step 4. Replies sent from the loop below are not counted.
        if (!co_await run(c, script.on_accept, &steps)) co_return;

        for (;;) {
            boost::beast::flat_buffer message;
            c.arm(options.op_timeout);
            auto [ec, n] = co_await ws.async_read(message, use_tuple);
            // Only a close frame from the client is recorded as Close; a timeout or broken
            // connection ends the session without an entry.
            if (ec == websocket::error::closed) {
                const auto& why = ws.reason();
                record({WsReceived::Kind::Close, std::string(why.reason.data(), why.reason.size()), why.code,
                        index});
                co_return;
            }
            if (ec) co_return;
            WsReceived got{ws.got_text() ? WsReceived::Kind::Text : WsReceived::Kind::Binary,
                           boost::beast::buffers_to_string(message.data()), 0, index};
            // Recorded as a copy and before the callback runs, so a test woken by this entry may
            // get ahead of the replies. No lock is held during on_message.
            record(got);
            if (!script.on_message) continue;
            const std::vector<WsAction> replies = script.on_message(got);
            if (!co_await run(c, replies)) co_return;
        }
    }

    // Runs the steps in order; false once the connection has ended (Close, Drop or a failed write).
    asio::awaitable<bool> run(Connection<Ws>& c, const std::vector<WsAction>& actions,
                              StepCounter* steps = nullptr) {
        auto& ws = c.stream;
        for (const WsAction& a : actions) {
            c.arm(options.op_timeout);
            if (steps && steps->fails_next()) {
                co_await fail_step(c);
                co_return false;
            }
            boost::system::error_code ec;
            switch (a.kind) {
                case WsAction::Kind::Text:
                case WsAction::Kind::Binary: {
                    // The text flag stays set on the stream between messages, so it is chosen anew
                    // for each write.
                    ws.text(a.kind == WsAction::Kind::Text);
                    auto [write_ec, n] = co_await ws.async_write(asio::buffer(a.payload), use_tuple);
                    ec = write_ec;
                    break;
                }
                case WsAction::Kind::Ping: {
                    // Control payloads are capped at 125 bytes by the protocol.
                    websocket::ping_data data(a.payload.data(), std::min<std::size_t>(a.payload.size(), 125));
                    std::tie(ec) = co_await ws.async_ping(data, use_tuple);
                    break;
                }
                case WsAction::Kind::Close: {
                    // A close payload also holds to 125 bytes, and the code takes two of them,
                    // leaving 123 for the reason.
                    const auto reason = std::string_view(a.payload).substr(0, 123);
                    websocket::close_reason why;
                    why.code = a.close_code;
                    why.reason.assign(reason.data(), reason.size());
                    // The result is ignored because the connection ends either way. The client's
                    // answering close frame is not recorded, since serve returns without reading
                    // again.
                    co_await ws.async_close(why, use_tuple);
                    co_return false;
                }
                case WsAction::Kind::Drop: co_return false;
            }
            if (ec) co_return false;
        }
        co_return true;
    }

    // Scripts go out in the order upgrades are read, which may differ from accept order: if
    // connection 1 sends its upgrade before connection 0, it gets the first script. The default
    // script is copied, so it stays available for later connections.
    WsScript record_handshake(WsHandshake handshake) {
        WsScript script;
        {
            std::lock_guard lock(mutex);
            handshakes.push_back(std::move(handshake));
            if (!scripts.empty()) {
                script = std::move(scripts.front());
                scripts.pop_front();
            } else {
                script = default_script;
            }
        }
        changed.notify_all();
        return script;
    }

    void record(WsReceived item) {
        {
            std::lock_guard lock(mutex);
            received.push_back(std::move(item));
        }
        changed.notify_all();
    }

    // The predicate reads items under the mutex, so items must be one of the vectors it guards.
    // Entries already present count, and a wait that is already satisfied returns at once.
    template <class Items>
    bool wait_for(const Items& items, std::size_t count, std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return items.size() >= count; });
    }

    const LoopbackOptions options;
    const WsCompression compression;
    mutable std::mutex mutex;
    // Shared by both vectors, hence notify_all: a waiter woken by the other kind of entry checks
    // its own count and sleeps again.
    mutable std::condition_variable changed;
    std::deque<WsScript> scripts;
    WsScript default_script;
    std::vector<WsHandshake> handshakes;
    std::vector<WsReceived> received;
    // Last: its thread runs sessions that use the members above.
    Runner runner;
};

FakeWsServer::FakeWsServer(LoopbackOptions options, WsCompression compression)
    : impl_(std::make_unique<Impl>(options, compression)) {}

FakeWsServer::~FakeWsServer() { impl_->runner.stop(); }

unsigned short FakeWsServer::port() const { return impl_->runner.port(); }

void FakeWsServer::push_script(WsScript script) {
    std::lock_guard lock(impl_->mutex);
    impl_->scripts.push_back(std::move(script));
}

void FakeWsServer::set_default_script(WsScript script) {
    std::lock_guard lock(impl_->mutex);
    impl_->default_script = std::move(script);
}

// Returns a copy, because the server's thread may append and reallocate the vector as soon as the
// lock is released.
std::vector<WsHandshake> FakeWsServer::handshakes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->handshakes;
}

std::vector<WsReceived> FakeWsServer::received() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

bool FakeWsServer::wait_for_handshakes(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->wait_for(impl_->handshakes, count, timeout);
}

// The count covers all kinds of entry from all connections, pings, pongs and closes included.
bool FakeWsServer::wait_for_received(std::size_t count, std::chrono::milliseconds timeout) const {
    return impl_->wait_for(impl_->received, count, timeout);
}

// Joins the server's thread, so it must not be called from on_message, which runs there. The
// recorded entries stay readable afterwards.
void FakeWsServer::stop() { impl_->runner.stop(); }

}  // namespace dudovevo
