/*
 * Passes bytes both ways between clients and a local port, counting connections as they come and
 * client sides as they end. The constructor starts one thread that runs the accept loop; each
 * accepted socket gets a relay, which connects to the target and runs two pumps, one per
 * direction. The counters are atomic because that thread writes them while the caller reads them.
 */
#include "support/connection_watch.hpp"

#include <array>
#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <thread>

namespace dudovevo {

namespace asio = boost::asio;
using asio::ip::tcp;

struct ConnectionWatch::Impl {
    explicit Impl(unsigned short target_port)
        : acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), target(target_port) {}

    asio::awaitable<void> accept_loop() {
        while (true) {
            auto [ec, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
            if (ec) co_return;
            // Counted before the target is dialled, so a connection whose target refuses is
            // included.
            ++accepted;
            asio::co_spawn(io, relay(std::make_shared<tcp::socket>(std::move(socket))), asio::detached);
        }
    }

    asio::awaitable<void> relay(std::shared_ptr<tcp::socket> client) {
        auto server = std::make_shared<tcp::socket>(io);
        const tcp::endpoint to(asio::ip::make_address("127.0.0.1"), target);
        auto [ec] = co_await server->async_connect(to, asio::as_tuple(asio::use_awaitable));
        if (ec) co_return;
        // Both pumps share ownership of both sockets, so neither closes until the second pump has
        // ended.
        asio::co_spawn(io, pump(server, client, false), asio::detached);
        co_await pump(client, server, true);
    }

    asio::awaitable<void> pump(std::shared_ptr<tcp::socket> from, std::shared_ptr<tcp::socket> to,
                               bool from_client) {
        std::array<char, 16 * 1024> buffer{};
        while (true) {
            auto [ec, n] =
                co_await from->async_read_some(asio::buffer(buffer), asio::as_tuple(asio::use_awaitable));
            if (ec) {
                // Counts end of stream and read errors alike; a failed write towards the server
                // ends the pump uncounted.
                if (from_client) ++ended_by_client;
                break;
            }
            auto [write_ec, written] = co_await asio::async_write(*to, asio::buffer(buffer.data(), n),
                                                                  asio::as_tuple(asio::use_awaitable));
            if (write_ec) break;
        }
        boost::system::error_code ignored;
        // Passes on only the end of this direction, so the other pump can still deliver a late
        // answer.
        to->shutdown(tcp::socket::shutdown_send, ignored);
    }

    asio::io_context io;
    tcp::acceptor acceptor;
    unsigned short target;
    std::atomic<int> accepted{0};
    std::atomic<int> ended_by_client{0};
    std::thread thread;
};

ConnectionWatch::ConnectionWatch(unsigned short target_port) : impl_(std::make_unique<Impl>(target_port)) {
    // Spawned before the thread starts: run() returns at once when the context has no work.
    asio::co_spawn(impl_->io, impl_->accept_loop(), asio::detached);
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

ConnectionWatch::~ConnectionWatch() {
    // The thread uses a raw pointer to Impl, so it must be joined before impl_ is freed.
    impl_->io.stop();
    impl_->thread.join();
}

unsigned short ConnectionWatch::port() const { return impl_->acceptor.local_endpoint().port(); }
int ConnectionWatch::accepted() const { return impl_->accepted; }
int ConnectionWatch::ended_by_client() const { return impl_->ended_by_client; }

}  // namespace dudovevo
