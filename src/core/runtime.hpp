#pragma once

#include <atomic>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace dudovevo {

// `setting` is the text of DUDOVEVO_WORKER_THREADS (null when unset): used when it is a positive
// integer written in plain digits, else one worker per online CPU, at least 1.
std::size_t worker_count(const char* setting, unsigned online_cpus);

// worker_count from this process's environment and CPU count.
std::size_t worker_count_from_environment();

// One multi-thread io_context run by the worker threads; as many lanes, each a one-thread io_context with
// a thread of its own, for the feeds; and a separate pool for blocking calls so they never hold up a
// worker. Everything made on it (task handles, timers, sockets) must be gone before the runtime is
// destroyed, as with any Asio context.
class Runtime {
  public:
    explicit Runtime(std::size_t workers = worker_count_from_environment());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    boost::asio::io_context& context() { return io_; }
    boost::asio::thread_pool& blocking_pool() { return blocking_; }
    std::size_t workers() const { return worker_count_; }

    // The lane the next feed runs on; feeds are spread over the lanes in turn. On one thread the socket
    // read, the parse and the book update of a message run where the read completed, with no hand-over
    // between workers. Safe from any thread.
    boost::asio::io_context& next_lane();
    std::size_t lanes() const { return lanes_.size(); }

    // Stops the io_contexts and joins every thread: running tasks are dropped, not finished. Call it from
    // the thread that owns the runtime, never from a worker or a lane; a second call does nothing.
    void stop();

  private:
    struct Lane;

    boost::asio::io_context io_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    // Destroyed before io_: a feed's frame may still own a handle of a task on the workers, never the
    // other way round (a feed's own helper tasks run on its lane, see spawn_beside).
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::atomic<std::size_t> next_lane_{0};
    // Destroyed first: its pending results hold frames whose sockets belong to io_ or a lane.
    boost::asio::thread_pool blocking_;
    std::vector<std::thread> threads_;
    std::size_t worker_count_;
    bool stopped_ = false;
};

namespace detail {

// Runs the call on the blocking pool and hands its result (or exception) back to the awaiting
// coroutine's own executor, so the coroutine resumes where it was, on its strand.
template <class F>
struct StartBlocking {
    boost::asio::thread_pool* pool;
    F fn;

    template <class Handler>
    void operator()(Handler handler) {
        boost::asio::post(*pool, [fn = std::move(fn), handler = std::move(handler)]() mutable {
            using R = std::invoke_result_t<F&>;
            auto home = boost::asio::get_associated_executor(handler);
            std::exception_ptr error;
            if constexpr (std::is_void_v<R>) {
                try {
                    std::invoke(fn);
                } catch (...) {
                    error = std::current_exception();
                }
                boost::asio::post(
                    home, [handler = std::move(handler), error]() mutable { std::move(handler)(error); });
            } else {
                std::optional<R> value;
                try {
                    value.emplace(std::invoke(fn));
                } catch (...) {
                    error = std::current_exception();
                }
                boost::asio::post(home,
                                  [handler = std::move(handler), error, value = std::move(value)]() mutable {
                                      std::move(handler)(error, std::move(value));
                                  });
            }
        });
    }
};

}  // namespace detail

// Runs `fn` on the runtime's blocking pool and resumes the awaiting coroutine with its result; an
// exception thrown by `fn` is rethrown in the coroutine. An abort of the awaiting task takes effect at
// the task's next wait after `fn` returns: blocking work cannot be interrupted.
template <class F>
boost::asio::awaitable<std::invoke_result_t<F&>> run_blocking(Runtime& rt, F fn) {
    using R = std::invoke_result_t<F&>;
    const auto& token = boost::asio::use_awaitable;
    if constexpr (std::is_void_v<R>) {
        co_await boost::asio::async_initiate<decltype(token), void(std::exception_ptr)>(
            detail::StartBlocking<F>{&rt.blocking_pool(), std::move(fn)}, token);
    } else {
        std::optional<R> value =
            co_await boost::asio::async_initiate<decltype(token), void(std::exception_ptr, std::optional<R>)>(
                detail::StartBlocking<F>{&rt.blocking_pool(), std::move(fn)}, token);
        co_return std::move(*value);
    }
}

}  // namespace dudovevo
