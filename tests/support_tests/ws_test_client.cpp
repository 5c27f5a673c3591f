/*
 * Implements the WebSocket test client on top of Beast. connect_ws opens the TCP connection,
 * builds a Client around the socket and has it do the TLS and WebSocket handshakes; after that the
 * caller works through the WsTestClient interface. Failures come back as error codes, never as
 * exceptions from the awaited stream operations, because those use use_tuple.
 */
#include "support_tests/ws_test_client.hpp"

#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <optional>

#include "support/loopback_stream.hpp"
#include "support_tests/client_runner.hpp"

namespace dudovevo::test_client {
namespace {

namespace websocket = boost::beast::websocket;
using loopback::AnyStream;
using tcp = asio::ip::tcp;

// Made per client, so it reads SSL_CERT_FILE as the test has set it.
std::optional<asio::ssl::context> client_context(bool tls) {
    // Without a context the stream below is given a null pointer.
    if (!tls) return std::nullopt;
    asio::ssl::context context(asio::ssl::context::tls_client);
    context.set_default_verify_paths();
    context.set_verify_mode(asio::ssl::verify_peer);
    return context;
}

class Client : public WsTestClient {
  public:
    Client(bool tls, tcp::socket socket)
        : context_(client_context(tls)), ws_(std::move(socket), context_ ? &*context_ : nullptr) {}

    asio::awaitable<error_code> open(unsigned short port, const Upgrade& u) {
        namespace http = boost::beast::http;
        // Has to come before any WebSocket traffic, since the upgrade request itself travels
        // inside TLS.
        if (auto ec = co_await ws_.next_layer().client_handshake("localhost")) co_return ec;
        if (u.deflate) {
            websocket::permessage_deflate deflate;
            deflate.client_enable = true;
            ws_.set_option(deflate);
        }
        // The headers are captured by value because the stream keeps the decorator. insert, unlike
        // set, keeps earlier fields, so a name listed twice is sent twice.
        ws_.set_option(websocket::stream_base::decorator([extra = u.extra](websocket::request_type& req) {
            for (const auto& [name, value] : extra) req.insert(name, value);
        }));
        http::response<http::string_body> ignored;
        // The answer goes straight into the caller's object when one is given, so that object must
        // stay alive until the handshake is over.
        auto [ec] = co_await ws_.async_handshake(u.response ? *u.response : ignored,
                                                 "localhost:" + std::to_string(port), u.target, use_tuple);
        co_return ec;
    }

    asio::awaitable<Message> read() override {
        boost::beast::flat_buffer buffer;
        auto [ec, n] = co_await ws_.async_read(buffer, use_tuple);
        // On failure the message still carries whatever had arrived, so ec must be looked at
        // before payload.
        co_return Message{ec, boost::beast::buffers_to_string(buffer.data()), ws_.got_text()};
    }
    asio::awaitable<error_code> send(std::string payload, bool text) override {
        // The stream remembers this setting between messages, so it is set for each one. payload
        // is taken by value and therefore lives in the coroutine frame until the write ends.
        ws_.text(text);
        auto [ec, n] = co_await ws_.async_write(asio::buffer(payload), use_tuple);
        co_return ec;
    }
    asio::awaitable<error_code> ping() override {
        auto [ec] = co_await ws_.async_ping({}, use_tuple);
        co_return ec;
    }
    asio::awaitable<error_code> close(std::uint16_t code) override {
        auto [ec] = co_await ws_.async_close(
            websocket::close_reason(static_cast<websocket::close_code>(code)), use_tuple);
        co_return ec;
    }
    std::uint16_t close_code() const override { return ws_.reason().code; }
    std::string close_reason() const override {
        const auto& reason = ws_.reason().reason;
        return std::string(reason.data(), reason.size());
    }

  private:
    std::optional<asio::ssl::context> context_;  // before the stream, which uses it
    websocket::stream<AnyStream> ws_;
};

}  // namespace

asio::awaitable<std::unique_ptr<WsTestClient>> connect_ws(unsigned short port, error_code& ec, Upgrade u) {
    tcp::socket socket(co_await asio::this_coro::executor);
    std::tie(ec) = co_await socket.async_connect({asio::ip::address_v4::loopback(), port}, use_tuple);
    if (ec) co_return nullptr;
    // Back-to-back small messages would otherwise wait for the server's delayed ACK.
    socket.set_option(tcp::no_delay(true), ec);
    if (ec) co_return nullptr;
    auto client = std::make_unique<Client>(u.tls, std::move(socket));
    // A failed handshake still returns a client, with ec set, whereas a failed TCP connect returns
    // null. Callers should go by ec, not by the pointer alone.
    ec = co_await client->open(port, u);
    co_return client;
}

}  // namespace dudovevo::test_client
