#pragma once

// For the transport's own .cpp files: the one way a network step gets its deadline.

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/error_code.hpp>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace dudovevo {

using SteadyClock = std::chrono::steady_clock;

// A step's own result, or none when the deadline came first; `cancelled` then tells a wait that was
// cancelled (the task is being aborted) from time that ran out.
template <class T>
struct Bounded {
    std::optional<T> done;
    bool cancelled = false;

    explicit operator bool() const { return done.has_value(); }
    T& operator*() { return *done; }
    T* operator->() { return &*done; }
};

namespace detail {

// Waits for the deadline; when it passes (not when the wait is cancelled) runs on_expiry first, so
// that closing the connection there ends whatever the step still waits for.
inline boost::asio::awaitable<boost::system::error_code> expire_at(SteadyClock::time_point deadline,
                                                                   std::function<void()> on_expiry) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, deadline);
    auto [ec] = co_await timer.async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    if (!ec && on_expiry) on_expiry();
    co_return ec;
}

}  // namespace detail

// Races the step against the deadline; the loser is cancelled and awaited, so nothing of the step
// outlives the call.
template <class T>
boost::asio::awaitable<Bounded<T>> with_deadline(boost::asio::awaitable<T> step,
                                                 SteadyClock::time_point deadline,
                                                 std::function<void()> on_expiry = {}) {
    using namespace boost::asio::experimental::awaitable_operators;
    // Made apart from the co_await: g++ 12 may destroy temporaries of a co_await expression twice.
    auto expiry = detail::expire_at(deadline, std::move(on_expiry));
    auto outcome = co_await (std::move(step) || std::move(expiry));
    if (outcome.index() == 0) co_return Bounded<T>{std::get<0>(std::move(outcome)), false};
    co_return Bounded<T>{std::nullopt, static_cast<bool>(std::get<1>(outcome))};
}

}  // namespace dudovevo
