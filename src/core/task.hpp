#pragma once

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <string>

#include "core/runtime.hpp"

namespace dudovevo {

namespace detail {
struct TaskState;
}

// The owner of one task. Destroying the handle or assigning over it aborts the task (so erasing a map
// entry stops its task); detach() lets the task run on unowned. A handle must be gone before the Runtime
// its task runs on.
class TaskHandle {
  public:
    TaskHandle() = default;
    TaskHandle(TaskHandle&&) noexcept = default;
    TaskHandle& operator=(TaskHandle&& other) noexcept;
    ~TaskHandle();

    // Cancels the task's current wait (timer, socket operation...) and every later one, so the task ends
    // at its next wait. Safe from any thread, any number of times; does nothing once the task ended.
    void abort();

    // Lets the task run on; the handle then holds no task.
    void detach();

    // Whether the task ended, however it ended. An empty handle counts as ended.
    bool finished() const;

    bool empty() const { return state_ == nullptr; }

    // Blocks the calling thread until the task ended. Never call it on a runtime worker thread.
    void join() const;

    // Completes when the task ended. The awaiting coroutine must run on a strand (every spawned task
    // does); if it is aborted meanwhile it ends with operation_aborted and the awaited task runs on.
    boost::asio::awaitable<void> wait() const;

  private:
    explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}
    friend TaskHandle spawn(boost::asio::io_context& context, std::string name,
                            boost::asio::awaitable<void> body);

    std::shared_ptr<detail::TaskState> state_;
};

// Starts `body` on a strand of its own. An exception escaping it is written to standard error as "task
// {name} failed: {what}"; the operation_aborted that an abort causes is not a failure. `body` must own
// what it uses (a coroutine's parameters by value, not a temporary lambda's captures).
TaskHandle spawn(Runtime& rt, std::string name, boost::asio::awaitable<void> body);

// The same on a strand of `context`: the runtime's workers or one of its lanes (Runtime::next_lane).
TaskHandle spawn(boost::asio::io_context& context, std::string name, boost::asio::awaitable<void> body);

// Spawns `body` on the context the awaiting task runs on, so that a feed's helper task shares its lane
// and both are torn down with it.
boost::asio::awaitable<TaskHandle> spawn_beside(std::string name, boost::asio::awaitable<void> body);

// Runs `body` as a task and blocks the calling thread until it ended: how a console mode drives its
// asynchronous work to completion from the main thread.
void run_until_complete(Runtime& rt, std::string name, boost::asio::awaitable<void> body);

}  // namespace dudovevo
