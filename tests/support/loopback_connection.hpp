#pragma once
// Private to the fakes' .cpp files: the per-connection deadline and the steps both fakes share.

#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "support/loopback_request_parser.hpp"
#include "support/loopback_runner.hpp"
#include "support/loopback_stream.hpp"

namespace dudovevo::loopback {

using Millis = std::chrono::milliseconds;

// The TCP socket under a raw socket, an AnyStream, or a protocol stream over one.
template <class Stream>
tcp::socket& lowest_socket(Stream& stream) {
    if constexpr (std::is_same_v<Stream, tcp::socket>) {
        return stream;
    } else if constexpr (std::is_same_v<Stream, AnyStream>) {
        return stream.socket();
    } else {
        return lowest_socket(stream.next_layer());
    }
}

// A stream (a raw socket, AnyStream, or a protocol stream over one) with a deadline: a watchdog closes the
// socket once the deadline passes, which fails whatever step is pending. Each step re-arms it first.
template <class Stream>
struct Connection {
    template <class... Args>
    explicit Connection(Args&&... args)
        : stream(std::forward<Args>(args)...),
          deadline(stream.get_executor(), asio::steady_timer::time_point::max()) {}

    tcp::socket& socket() { return lowest_socket(stream); }
    void arm(Millis limit) { deadline.expires_after(limit); }
    void disarm() { deadline.expires_at(asio::steady_timer::time_point::max()); }
    // Drops the TCP connection as it is: no TLS close_notify, no WebSocket close frame.
    void close() {
        boost::system::error_code ec;
        socket().close(ec);
        deadline.cancel();
    }

    Stream stream;
    asio::steady_timer deadline;
};

template <class Stream>
asio::awaitable<void> watch_deadline(std::shared_ptr<Connection<Stream>> c) {
    while (c->socket().is_open()) {
        co_await c->deadline.async_wait(use_tuple);
        if (c->deadline.expiry() <= asio::steady_timer::clock_type::now()) c->close();
    }
}

// Makes the connection, starts its watchdog, runs `serve` and drops the socket when it returns.
template <class Stream, class Serve, class... Args>
asio::awaitable<void> run_connection(Serve serve, Args&&... args) {
    auto c = std::make_shared<Connection<Stream>>(std::forward<Args>(args)...);
    spawn(c->stream.get_executor(), watch_deadline(c));
    co_await serve(*c);
    c->close();
}

// Reads one request into `parser`; bytes past it stay in `buffer` for the next request on the connection.
template <class Stream>
asio::awaitable<bool> read_request(Stream& stream, boost::beast::flat_buffer& buffer, RequestParser& parser) {
    for (;;) {
        if (buffer.size() != 0) {
            boost::beast::error_code ec;
            const auto data = buffer.data();
            const std::size_t used =
                parser.feed(std::string_view(static_cast<const char*>(data.data()), data.size()), ec);
            buffer.consume(used);
            if (parser.done()) co_return true;
            if (ec) co_return false;
            if (used != 0 && buffer.size() != 0) continue;
        }
        auto [ec, n] = co_await stream.async_read_some(buffer.prepare(16 * 1024), use_tuple);
        if (ec) co_return false;
        buffer.commit(n);
    }
}

template <class Stream>
asio::awaitable<bool> write_all(Stream& stream, std::string_view bytes) {
    auto [ec, n] =
        co_await asio::async_write(stream, asio::const_buffer(bytes.data(), bytes.size()), use_tuple);
    co_return !ec;
}

// Waits until the peer goes away (or the server stops), discarding anything it sends.
template <class Stream>
asio::awaitable<void> wait_for_peer_close(Stream& stream) {
    char sink[512];
    for (;;) {
        auto [ec, n] = co_await stream.async_read_some(asio::buffer(sink), use_tuple);
        if (ec) co_return;
    }
}

// Counts a connection's steps for LoopbackOptions::fail_at_step.
class StepCounter {
  public:
    explicit StepCounter(std::optional<int> fail_at) : fail_at_(fail_at) {}
    // Whether the step about to be taken is the one to fail at; each call is the next step.
    bool fails_next() { return fail_at_ && next_++ == *fail_at_; }

  private:
    std::optional<int> fail_at_;
    int next_ = 0;
};

// The failure of a step: a TCP FIN (no TLS close_notify), then nothing until the client goes.
template <class Stream>
asio::awaitable<void> fail_step(Connection<Stream>& c) {
    boost::system::error_code ignored;
    c.socket().shutdown(tcp::socket::shutdown_send, ignored);
    co_await wait_for_peer_close(c.socket());
}

// The failure of the TLS handshake: the client's first flight is read raw, then the step fails.
template <class Stream>
asio::awaitable<void> fail_handshake(Connection<Stream>& c) {
    char hello[512];
    (void)co_await c.socket().async_read_some(asio::buffer(hello), use_tuple);
    co_await fail_step(c);
}

}  // namespace dudovevo::loopback
