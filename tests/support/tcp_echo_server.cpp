#include "support/tcp_echo_server.hpp"

#include "support/loopback_connection.hpp"

namespace dudovevo {

using namespace loopback;

struct TcpEchoServer::Impl {
    explicit Impl(const LoopbackOptions& o)
        : options(o), runner(o, [this](tcp::socket socket, int, asio::ssl::context*) {
              return session(std::move(socket));
          }) {}

    // A coroutine of its own, so the socket lives in its frame until run_connection has taken it.
    asio::awaitable<void> session(tcp::socket socket) {
        co_await run_connection<tcp::socket>([this](Connection<tcp::socket>& c) { return echo(c); },
                                             std::move(socket));
    }

    asio::awaitable<void> echo(Connection<tcp::socket>& c) {
        char bytes[4096];
        for (;;) {
            c.arm(options.op_timeout);
            auto [ec, n] = co_await c.stream.async_read_some(asio::buffer(bytes), use_tuple);
            if (ec) co_return;
            if (!co_await write_all(c.stream, std::string_view(bytes, n))) co_return;
        }
    }

    const LoopbackOptions options;
    Runner runner;  // last: its thread must stop before the members it uses go
};

TcpEchoServer::TcpEchoServer(LoopbackOptions options) : impl_(std::make_unique<Impl>(options)) {}

TcpEchoServer::~TcpEchoServer() { stop(); }

unsigned short TcpEchoServer::port() const { return impl_->runner.port(); }

void TcpEchoServer::stop() { impl_->runner.stop(); }

}  // namespace dudovevo
