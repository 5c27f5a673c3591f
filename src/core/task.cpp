#include "core/task.hpp"

#include <algorithm>
#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace dudovevo {

namespace detail {

using Strand = boost::asio::strand<boost::asio::io_context::executor_type>;

struct TaskState : std::enable_shared_from_this<TaskState> {
    TaskState(std::string task_name, Strand task_strand)
        : name(std::move(task_name)), strand(std::move(task_strand)) {}

    const std::string name;
    const Strand strand;
    // A cancellation signal is not thread-safe: after spawn it is only touched on the strand.
    boost::asio::cancellation_signal signal;
    std::atomic<bool> abort_requested{false};
    std::atomic<bool> finished{false};

    std::mutex mutex;
    std::condition_variable ended;
    // Timers of coroutines awaiting this task's end; guarded by mutex.
    std::vector<std::shared_ptr<boost::asio::steady_timer>> waiters;

    void request_abort() {
        if (finished || abort_requested.exchange(true)) return;
        boost::asio::post(strand, [self = shared_from_this()] {
            if (!self->finished) self->signal.emit(boost::asio::cancellation_type::terminal);
        });
    }

    void mark_finished() {
        std::vector<std::shared_ptr<boost::asio::steady_timer>> woken;
        {
            std::lock_guard lock(mutex);
            finished = true;
            woken.swap(waiters);
        }
        ended.notify_all();
        // Each waiter's timer belongs to the waiter's strand: cancel it there.
        for (auto& timer : woken) boost::asio::post(timer->get_executor(), [timer] { timer->cancel(); });
    }
};

}  // namespace detail

namespace {

void report_failure(const detail::TaskState& state, const std::exception_ptr& error) {
    std::string what;
    try {
        std::rethrow_exception(error);
    } catch (const boost::system::system_error& e) {
        if (e.code() == boost::asio::error::operation_aborted && state.abort_requested) return;
        what = e.what();
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    // One write per line, so that lines of tasks failing at once do not interleave.
    const std::string line = "task " + state.name + " failed: " + what + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Runs on the task's strand once the body returned or threw.
class TaskCompletion {
  public:
    explicit TaskCompletion(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

    void operator()(const std::exception_ptr& error) {
        if (error) report_failure(*state_, error);
        state_->mark_finished();
        // The coroutine's cancellation state lives inside the task's signal and the coroutine frame is
        // torn down only after this returns: keep the state until a later turn of the strand.
        const detail::Strand strand = state_->strand;
        boost::asio::post(strand, [keep = std::move(state_)] {});
    }

  private:
    std::shared_ptr<detail::TaskState> state_;
};

boost::asio::awaitable<void> wait_for_end(std::shared_ptr<detail::TaskState> state) {
    if (!state) co_return;
    auto timer = std::make_shared<boost::asio::steady_timer>(co_await boost::asio::this_coro::executor,
                                                             boost::asio::steady_timer::time_point::max());
    {
        std::lock_guard lock(state->mutex);
        if (state->finished) co_return;
        state->waiters.push_back(timer);
    }
    (void)co_await timer->async_wait(boost::asio::as_tuple(boost::asio::use_awaitable));
    {
        std::lock_guard lock(state->mutex);
        if (state->finished) co_return;
        // Woken without the task having ended: the waiter itself was aborted.
        std::erase(state->waiters, timer);
    }
    throw boost::system::system_error(boost::asio::error::operation_aborted);
}

}  // namespace

TaskHandle& TaskHandle::operator=(TaskHandle&& other) noexcept {
    if (this != &other) {
        abort();
        state_ = std::move(other.state_);
    }
    return *this;
}

TaskHandle::~TaskHandle() { abort(); }

void TaskHandle::abort() {
    if (state_) state_->request_abort();
}

void TaskHandle::detach() { state_.reset(); }

bool TaskHandle::finished() const { return !state_ || state_->finished; }

void TaskHandle::join() const {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    state_->ended.wait(lock, [this] { return state_->finished.load(); });
}

boost::asio::awaitable<void> TaskHandle::wait() const { return wait_for_end(state_); }

TaskHandle spawn(Runtime& rt, std::string name, boost::asio::awaitable<void> body) {
    return spawn(rt.context(), std::move(name), std::move(body));
}

TaskHandle spawn(boost::asio::io_context& context, std::string name, boost::asio::awaitable<void> body) {
    auto state = std::make_shared<detail::TaskState>(std::move(name), boost::asio::make_strand(context));
    boost::asio::co_spawn(state->strand, std::move(body),
                          boost::asio::bind_cancellation_slot(state->signal.slot(), TaskCompletion(state)));
    return TaskHandle(std::move(state));
}

boost::asio::awaitable<TaskHandle> spawn_beside(std::string name, boost::asio::awaitable<void> body) {
    const auto executor = co_await boost::asio::this_coro::executor;
    // Every spawned task runs on a strand of an io_context (the workers' or a lane's).
    const auto* strand = executor.target<detail::Strand>();
    if (strand == nullptr) throw std::logic_error("spawn_beside outside a spawned task");
    co_return spawn(strand->get_inner_executor().context(), std::move(name), std::move(body));
}

void run_until_complete(Runtime& rt, std::string name, boost::asio::awaitable<void> body) {
    spawn(rt, std::move(name), std::move(body)).join();
}

}  // namespace dudovevo
