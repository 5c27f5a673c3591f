#pragma once
// Private to the fakes' .cpp files: tests include fake_http_server.hpp or fake_ws_server.hpp instead.

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "support/loopback_options.hpp"

namespace dudovevo::loopback {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

inline constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// Runs a coroutine on the executor; an exception escaping it fails the current test instead of
// vanishing the way co_spawn(detached) would let it.
void spawn(const asio::any_io_executor& executor, asio::awaitable<void> task);

// One listening socket on 127.0.0.1 with its own io_context and thread. Each accepted connection is
// handed to the session function, numbered from 0 in accept order; tls is null for plain servers.
class Runner {
  public:
    using Session = std::function<asio::awaitable<void>(tcp::socket, int index, asio::ssl::context* tls)>;

    Runner(const LoopbackOptions& options, Session session);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    unsigned short port() const { return port_; }
    // Stops accepting, drops every open connection and joins the thread; safe to call twice.
    void stop();

  private:
    void run();
    asio::awaitable<void> accept_loop();

    Session session_;
    std::optional<asio::ssl::context> tls_;
    // Reset on the server's own thread once it stops: destroying the context there ends every
    // session coroutine and closes its socket.
    std::optional<asio::io_context> io_;
    std::optional<tcp::acceptor> acceptor_;
    std::optional<asio::steady_timer> lifetime_;
    unsigned short port_ = 0;
    std::mutex mutex_;
    bool torn_down_ = false;
    std::thread thread_;
};

}  // namespace dudovevo::loopback
