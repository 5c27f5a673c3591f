#pragma once

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <exception>
#include <functional>

namespace dudovevo::test_client {

namespace asio = boost::asio;
inline constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// Runs a client coroutine on its own io_context; false if it had not finished within the limit,
// so a misbehaving fake fails the test instead of hanging it.
inline bool run_client(const std::function<asio::awaitable<void>()>& client,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    asio::io_context io;
    bool done = false;
    std::exception_ptr failure;
    asio::co_spawn(io, client(), [&](std::exception_ptr e) {
        done = true;
        failure = e;
    });
    io.run_for(limit);
    if (failure) std::rethrow_exception(failure);
    return done;
}

}  // namespace dudovevo::test_client
