/*
 * Exercises the coroutine runtime: its worker and lane contexts, tasks owned through handles, and
 * blocking calls made from tasks. Most tests spawn a coroutine that reports its progress through
 * flags, then abort, detach, await or drop it from outside and check which flags were set. A
 * handle owns its task, so letting go of it without a detach aborts the task. Where standard error
 * is captured, an abort must leave it empty, while an exception that escapes a task must be
 * reported there. Handles have to be gone or detached before their runtime is destroyed.
 */
#include "core/runtime.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/result.hpp"
#include "core/task.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Generous bound for things that should happen at once; only there so a broken abort fails instead of
// hanging the test run.
constexpr auto kHangGuard = 10s;

// A latch between threads: once set it stays set, so a wait that starts after set() returns at
// once. A wait that runs into the time limit returns false, which lets the test fail instead of
// hanging.
class Flag {
  public:
    void set() {
        {
            std::lock_guard lock(m_);
            // Changed under the lock, so a waiter cannot test the old value and then go to sleep
            // after the notification has already passed.
            set_ = true;
        }
        cv_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, kHangGuard, [this] { return set_; });
    }
    bool is_set() {
        std::lock_guard lock(m_);
        return set_;
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool set_ = false;
};

// What a sleeping task reports: that it waits, that its timer fired, that its frame is gone.
struct Probe {
    Flag waiting;
    Flag fired;
    Flag ended;
};

// Signals from its destructor, so it reports the end of a coroutine frame whether the body
// returned, threw or was destroyed while suspended. As a local it is destroyed before the
// coroutine's parameters, so the shared pointer held there still keeps the probe alive.
struct EndGuard {
    Probe& probe;
    ~EndGuard() { probe.ended.set(); }
};

asio::awaitable<void> sleep_task(std::shared_ptr<Probe> probe, std::chrono::milliseconds d) {
    EndGuard guard{*probe};
    asio::steady_timer timer(co_await asio::this_coro::executor, d);
    // Set just before the wait begins, so an abort that follows this flag may still arrive
    // slightly ahead of the wait itself. A cancelled wait throws, which skips the fired flag below
    // but still runs the guard.
    probe->waiting.set();
    co_await timer.async_wait(asio::use_awaitable);
    probe->fired.set();
}

// Must be created before the Runtime that is to read the variable. A null value sets nothing, and
// the destructor removes the variable without restoring an earlier value.
struct EnvSetting {
    explicit EnvSetting(const char* value) {
        if (value) ::setenv("DUDOVEVO_WORKER_THREADS", value, 1);
    }
    ~EnvSetting() { ::unsetenv("DUDOVEVO_WORKER_THREADS"); }
};

TEST(WorkerCount, PositiveIntegerSettingElseOnlineCpus) {
    struct Case {
        const char* setting;
        unsigned cpus;
        std::size_t expected;
    };
    // Only plain digits with a value above zero count; a sign, a space, a trailing letter or a
    // number too large for 64 bits falls back to the CPU count. A valid setting is not capped, so
    // 64 on 2 CPUs stays 64. With no valid setting and an unknown CPU count of 0 the result is 1.
    const Case cases[] = {
        {nullptr, 8, 8},
        {"4", 8, 4},
        {"0", 8, 8},
        {"-1", 8, 8},
        {"abc", 8, 8},
        {" 2", 8, 8},
        {"2 ", 8, 8},
        {"+3", 8, 8},
        {"4x", 8, 8},
        {"", 8, 8},
        {"99999999999999999999", 8, 8},
        {"64", 2, 64},
        {nullptr, 0, 1},
        {"x", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + " cpus " + std::to_string(c.cpus));
        EXPECT_EQ(worker_count(c.setting, c.cpus), c.expected);
    }
}

TEST(WorkerCount, RuntimeTakesItFromTheEnvironment) {
    const EnvSetting env("3");
    Runtime rt;
    EXPECT_EQ(rt.workers(), 3u);
}

TEST(Task, AbortFromAnotherThreadEndsASleepingTaskAtOnce) {
    Runtime rt(2);
    auto probe = std::make_shared<Probe>();
    testing::internal::CaptureStderr();
    // One hour is far beyond the 10 s limit of Flag::wait, so if the end is seen in time, it was
    // the abort and not the timer that caused it.
    TaskHandle task = spawn(rt, "sleeper", sleep_task(probe, std::chrono::hours(1)));
    ASSERT_TRUE(probe->waiting.wait());
    EXPECT_FALSE(task.finished());

    // Twice from each of two threads: an abort is idempotent and safe from anywhere.
    std::thread a([&] {
        task.abort();
        task.abort();
    });
    std::thread b([&] {
        task.abort();
        task.abort();
    });
    a.join();
    b.join();

    ASSERT_TRUE(probe->ended.wait());
    // The task has to be over before the captured output is read, or a late failure report could
    // be missed.
    task.join();
    EXPECT_TRUE(task.finished());
    EXPECT_FALSE(probe->fired.is_set());
    // An aborted task did not fail.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Task, AbortBeforeTheFirstWaitEndsTheTaskThere) {
    Runtime rt(2);
    auto probe = std::make_shared<Probe>();
    TaskHandle task = spawn(rt, "sleeper", sleep_task(probe, std::chrono::hours(1)));
    // Nothing waits for the task to start, so the abort may come before its first step. The ended
    // flag is set by a guard inside the body, so the body must still be entered and then stop at
    // its first wait.
    task.abort();
    ASSERT_TRUE(probe->ended.wait());
    EXPECT_FALSE(probe->fired.is_set());
}

TEST(Task, DroppingOrReplacingTheHandleAbortsTheTask) {
    Runtime rt(2);
    auto first = std::make_shared<Probe>();
    auto second = std::make_shared<Probe>();
    auto third = std::make_shared<Probe>();
    std::map<int, TaskHandle> tasks;
    tasks.emplace(1, spawn(rt, "first", sleep_task(first, std::chrono::hours(1))));
    tasks.emplace(2, spawn(rt, "second", sleep_task(second, std::chrono::hours(1))));
    ASSERT_TRUE(first->waiting.wait());
    ASSERT_TRUE(second->waiting.wait());

    // Erasing the entry destroys the handle, and that alone must abort the task.
    tasks.erase(1);
    ASSERT_TRUE(first->ended.wait());

    // Move assignment must abort the task the handle held before and leave the newly taken one
    // running.
    tasks[2] = spawn(rt, "third", sleep_task(third, std::chrono::hours(1)));
    ASSERT_TRUE(second->ended.wait());
    ASSERT_TRUE(third->waiting.wait());
    EXPECT_FALSE(third->ended.is_set());
    EXPECT_FALSE(tasks[2].finished());
}

TEST(Task, DetachedTaskRunsOn) {
    Runtime rt(2);
    auto probe = std::make_shared<Probe>();
    {
        TaskHandle task = spawn(rt, "detached", sleep_task(probe, 20ms));
        task.detach();
        // A detached handle no longer owns anything, so its destruction at the end of this block
        // must not abort the task. The fired flag below shows that the timer ran its full 20 ms.
        EXPECT_TRUE(task.empty());
    }
    ASSERT_TRUE(probe->ended.wait());
    EXPECT_TRUE(probe->fired.is_set());
}

TEST(Task, EscapedExceptionIsReportedOnStandardError) {
    struct Case {
        const char* label;
        void (*raise)();
        std::string line;
    };
    const Case cases[] = {
        {"std::exception", [] { throw std::runtime_error("boom"); }, "task probe failed: boom\n"},
        {"anything else", [] { throw 42; }, "task probe failed: unknown exception\n"},
        // operation_aborted counts as a failure unless an abort caused it.
        {"stray operation_aborted", [] { throw boost::system::system_error(asio::error::operation_aborted); },
         std::string("task probe failed: ") +
             boost::system::system_error(asio::error::operation_aborted).what() + "\n"},
    };
    Runtime rt(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The short timer makes the exception leave the coroutine after a resumption on a worker,
        // not during its first step. The function pointer is a parameter, so it is copied into the
        // frame.
        auto body = [](void (*raise)()) -> asio::awaitable<void> {
            asio::steady_timer timer(co_await asio::this_coro::executor, 1ms);
            co_await timer.async_wait(asio::use_awaitable);
            raise();
        };
        testing::internal::CaptureStderr();
        // Returns normally although the body threw. The report must already be written by then,
        // since the capture is read right after.
        run_until_complete(rt, "probe", body(c.raise));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}

TEST(Task, AwaitingATaskResumesWhenItEnds) {
    Runtime rt(2);
    auto probe = std::make_shared<Probe>();
    TaskHandle sleeper = spawn(rt, "sleeper", sleep_task(probe, 20ms));
    bool fired_before_resume = false;
    // The lambda captures nothing and takes what it needs as parameters: parameters are stored in
    // the coroutine frame, captures only in the lambda object. The reference to the result stays
    // valid because run_until_complete blocks until the waiter is done.
    auto waiter = [](asio::awaitable<void> end, std::shared_ptr<Probe> p,
                     bool& out) -> asio::awaitable<void> {
        co_await std::move(end);
        out = p->fired.is_set();
    };
    run_until_complete(rt, "waiter", waiter(sleeper.wait(), probe, fired_before_resume));
    EXPECT_TRUE(fired_before_resume);
    EXPECT_TRUE(sleeper.finished());

    // Awaiting a task that already ended completes at once.
    bool again = false;
    run_until_complete(rt, "waiter", waiter(sleeper.wait(), probe, again));
    EXPECT_TRUE(again);
}

TEST(Task, AbortedWaiterEndsAndTheAwaitedTaskRunsOn) {
    Runtime rt(2);
    auto awaited = std::make_shared<Probe>();
    auto waiting = std::make_shared<Probe>();
    TaskHandle sleeper = spawn(rt, "sleeper", sleep_task(awaited, std::chrono::hours(1)));
    auto waiter = [](asio::awaitable<void> end, std::shared_ptr<Probe> p) -> asio::awaitable<void> {
        EndGuard guard{*p};
        p->waiting.set();
        co_await std::move(end);
        p->fired.set();
    };
    testing::internal::CaptureStderr();
    TaskHandle w = spawn(rt, "waiter", waiter(sleeper.wait(), waiting));
    ASSERT_TRUE(waiting->waiting.wait());
    w.abort();
    ASSERT_TRUE(waiting->ended.wait());
    w.join();
    EXPECT_FALSE(waiting->fired.is_set());
    // Cancelling the wait must not spread to the awaited task. The sleeper is still in its
    // one-hour wait here and is aborted only when its handle goes out of scope, before the runtime
    // does.
    EXPECT_FALSE(sleeper.finished());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(RunBlocking, ReturnsValuesAndResumesOnTheTaskStrand) {
    Runtime rt(2);
    struct Seen {
        int number = 0;
        std::string text;
        std::optional<Result<std::string>> result;  // no default constructor
        bool void_ran = false;
        bool ran_off_strand = false;
        // Starts true and is combined with each later check, so a single resumption off the strand
        // leaves it false.
        bool resumed_on_strand = true;
    } seen;
    auto body = [](Runtime& r, Seen& s) -> asio::awaitable<void> {
        auto ex = co_await asio::this_coro::executor;
        // target() gives null if the task runs on another kind of executor; on_strand is then
        // false and the resumption check fails. The pointer refers into ex, which lives in this
        // frame for as long as the blocking calls use it.
        const auto* strand = ex.target<asio::strand<asio::io_context::executor_type>>();
        auto on_strand = [strand] { return strand != nullptr && strand->running_in_this_thread(); };
        s.number = co_await run_blocking(r, [&s, on_strand] {
            s.ran_off_strand = !on_strand();
            return 42;
        });
        s.resumed_on_strand = s.resumed_on_strand && on_strand();
        s.text = co_await run_blocking(r, [] { return std::string("blocking"); });
        s.resumed_on_strand = s.resumed_on_strand && on_strand();
        // An Error returned by the callable is an ordinary value and must come back as one, not as
        // an exception.
        s.result.emplace(co_await run_blocking(r, []() -> Result<std::string> { return Error{"no item"}; }));
        co_await run_blocking(r, [&s] { s.void_ran = true; });
        s.resumed_on_strand = s.resumed_on_strand && on_strand();
    };
    run_until_complete(rt, "blocking", body(rt, seen));
    EXPECT_EQ(seen.number, 42);
    EXPECT_EQ(seen.text, "blocking");
    ASSERT_TRUE(seen.result.has_value());
    // There are two layers here: the optional shows that the call delivered something, the Result
    // inside it must hold the error.
    ASSERT_FALSE(seen.result->has_value());
    EXPECT_EQ(seen.result->error().text, "no item");
    EXPECT_TRUE(seen.void_ran);
    EXPECT_TRUE(seen.ran_off_strand);
    EXPECT_TRUE(seen.resumed_on_strand);
}

TEST(RunBlocking, PropagatesExceptionsToTheAwaitingCoroutine) {
    Runtime rt(2);
    std::string caught_value;
    std::string caught_void;
    // Both the value and the void form must carry the exception back to the point of the co_await.
    // Since the body catches both, nothing escapes the task and standard error stays empty.
    auto body = [](Runtime& r, std::string& value, std::string& nothing) -> asio::awaitable<void> {
        try {
            (void)co_await run_blocking(r, []() -> int { throw std::runtime_error("disk full"); });
        } catch (const std::runtime_error& e) {
            value = e.what();
        }
        try {
            co_await run_blocking(r, [] { throw std::logic_error("no keychain"); });
        } catch (const std::logic_error& e) {
            nothing = e.what();
        }
    };
    testing::internal::CaptureStderr();
    run_until_complete(rt, "blocking", body(rt, caught_value, caught_void));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(caught_value, "disk full");
    EXPECT_EQ(caught_void, "no keychain");
}

TEST(Runtime, StopDropsRunningTasks) {
    // Held by pointer so that the test can destroy the runtime at a chosen point and look at the
    // probe afterwards.
    auto rt = std::make_unique<Runtime>(2);
    auto probe = std::make_shared<Probe>();
    TaskHandle task = spawn(*rt, "sleeper", sleep_task(probe, std::chrono::hours(1)));
    ASSERT_TRUE(probe->waiting.wait());
    rt->stop();
    // Stopping only ends the execution; the suspended frame, with its guard, still exists until
    // the runtime is destroyed.
    EXPECT_FALSE(probe->ended.is_set());
    // Without this the handle would still own the task when the runtime is gone, and its
    // destructor would try to abort it.
    task.detach();
    // The dropped task's frame goes with the io_context.
    rt.reset();
    EXPECT_TRUE(probe->ended.is_set());
    EXPECT_FALSE(probe->fired.is_set());
}

TEST(Runtime, OneLanePerWorkerTakenInTurn) {
    Runtime rt(3);
    ASSERT_EQ(rt.lanes(), 3u);
    std::vector<asio::io_context*> taken;
    // With three lanes, six calls must give the order 0, 1, 2, 0, 1, 2. A lane is a context of its
    // own, never the one shared by the workers.
    for (int i = 0; i < 6; ++i) taken.push_back(&rt.next_lane());
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_NE(taken[1], taken[2]);
    EXPECT_NE(taken[0], taken[2]);
    EXPECT_EQ(taken[3], taken[0]);
    EXPECT_EQ(taken[4], taken[1]);
    EXPECT_EQ(taken[5], taken[2]);
    for (asio::io_context* lane : taken) EXPECT_NE(lane, &rt.context());
}

// Timers, blocking calls and a helper task spawned beside it: all on the lane's one thread.
TEST(Task, OnALaneItAndItsHelperStayOnTheLanesThread) {
    Runtime rt(3);
    struct Seen {
        std::mutex mutex;
        std::vector<std::thread::id> threads;
        // Locked because the test must also work when its expectation fails and the entries come
        // from different threads.
        void add() {
            const std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
        }
    };
    auto seen = std::make_shared<Seen>();
    Flag helper_ran;
    auto helper = [](std::shared_ptr<Seen> s, Flag& ran) -> asio::awaitable<void> {
        s->add();
        asio::steady_timer timer(co_await asio::this_coro::executor, 1ms);
        co_await timer.async_wait(asio::use_awaitable);
        s->add();
        ran.set();
    };
    auto body = [](Runtime& r, std::shared_ptr<Seen> s, Flag& ran,
                   auto make_helper) -> asio::awaitable<void> {
        s->add();
        // The helper is started from inside the task and gets no lane as an argument; it must land
        // on the lane of the task that awaits this call.
        TaskHandle beside = co_await spawn_beside("helper", make_helper(s, ran));
        for (int i = 0; i < 3; ++i) {
            asio::steady_timer timer(co_await asio::this_coro::executor, 1ms);
            co_await timer.async_wait(asio::use_awaitable);
            s->add();
            co_await run_blocking(r, [] {});
            s->add();
        }
        // Waits for the helper before the handle is destroyed, which would abort it and lose its
        // second entry.
        co_await beside.wait();
    };
    TaskHandle task = spawn(rt.next_lane(), "lane", body(rt, seen, helper_ran, helper));
    task.join();
    EXPECT_TRUE(helper_ran.is_set());
    const std::lock_guard lock(seen->mutex);
    // The task adds one entry at the start and two in each of three rounds, the helper adds two: 1
    // + 6 + 2 = 9.
    ASSERT_EQ(seen->threads.size(), 9u);
    for (const std::thread::id id : seen->threads) EXPECT_EQ(id, seen->threads.front());
    EXPECT_NE(seen->threads.front(), std::this_thread::get_id());
}

TEST(Task, OnTheWorkersItSpawnsItsHelperThere) {
    Runtime rt(2);
    asio::io_context* helper_context = nullptr;
    auto helper = [](asio::io_context*& out) -> asio::awaitable<void> {
        const auto ex = co_await asio::this_coro::executor;
        const auto* strand = ex.target<asio::strand<asio::io_context::executor_type>>();
        // If the helper were not on a strand of an io_context, the pointer would stay null and the
        // comparison at the end would fail.
        if (strand != nullptr) out = &strand->get_inner_executor().context();
    };
    auto body = [](asio::io_context*& out, auto make_helper) -> asio::awaitable<void> {
        const TaskHandle beside = co_await spawn_beside("helper", make_helper(out));
        co_await beside.wait();
    };
    run_until_complete(rt, "workers", body(helper_context, helper));
    EXPECT_EQ(helper_context, &rt.context());
}

TEST(Task, AbortFromAnotherThreadEndsASleepingTaskOnALaneAtOnce) {
    Runtime rt(2);
    auto probe = std::make_shared<Probe>();
    testing::internal::CaptureStderr();
    TaskHandle task = spawn(rt.next_lane(), "sleeper", sleep_task(probe, std::chrono::hours(1)));
    ASSERT_TRUE(probe->waiting.wait());
    // A lane has a single thread, so the abort has to reach a task there from a thread that does
    // not run the lane.
    std::thread other([&] { task.abort(); });
    other.join();
    ASSERT_TRUE(probe->ended.wait());
    task.join();
    EXPECT_FALSE(probe->fired.is_set());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Runtime, StopDropsTheTasksOfEveryLane) {
    auto rt = std::make_unique<Runtime>(3);
    std::vector<std::shared_ptr<Probe>> probes;
    std::vector<TaskHandle> tasks;
    for (int i = 0; i < 6; ++i) {
        probes.push_back(std::make_shared<Probe>());
        tasks.push_back(spawn(rt->next_lane(), "sleeper", sleep_task(probes.back(), std::chrono::hours(1))));
    }
    // Six tasks over three lanes make two for each. All of them must be suspended in their timers
    // before the stop, so that each frame is left for the runtime's destructor to release.
    for (const auto& probe : probes) ASSERT_TRUE(probe->waiting.wait());
    rt->stop();
    for (auto& task : tasks) task.detach();
    rt.reset();
    for (const auto& probe : probes) {
        EXPECT_TRUE(probe->ended.is_set());
        EXPECT_FALSE(probe->fired.is_set());
    }
}

// Many tasks spawned, aborted twice from racing threads and dropped; meant for the sanitizer builds.
TEST(Task, ManyConcurrentSpawnsAndAborts) {
    // On the workers, then on the lanes, which the spawners take in turn at the same time.
    for (const bool on_lanes : {false, true}) {
        SCOPED_TRACE(on_lanes ? "lanes" : "workers");
        Runtime rt(4);
        constexpr int kThreads = 4;
        constexpr int kPerThread = 250;
        std::atomic<int> alive{0};
        // Counts down when the frame ends, however that happens. A frame dropped before its body
        // started would never count down and would show up as a remainder in the final check.
        struct Counted {
            std::atomic<int>& alive;
            ~Counted() { alive.fetch_sub(1); }
        };
        auto body = [](std::atomic<int>& n, std::chrono::milliseconds d) -> asio::awaitable<void> {
            Counted counted{n};
            asio::steady_timer timer(co_await asio::this_coro::executor, d);
            co_await timer.async_wait(asio::use_awaitable);
        };

        testing::internal::CaptureStderr();
        // Sized before the threads start, so each spawner appends only to its own inner list and
        // needs no lock.
        std::vector<std::vector<TaskHandle>> handles(kThreads);
        std::vector<std::thread> spawners;
        for (int t = 0; t < kThreads; ++t) {
            spawners.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    // Counted before the spawn, because the task may already have ended by the
                    // time spawn returns.
                    alive.fetch_add(1);
                    // A mix of tasks that end by themselves and tasks that only an abort ends.
                    const auto d =
                        i % 3 == 0 ? std::chrono::milliseconds(i % 5) : std::chrono::milliseconds(3600000);
                    handles[t].push_back(on_lanes ? spawn(rt.next_lane(), "load", body(alive, d))
                                                  : spawn(rt, "load", body(alive, d)));
                    // Every second task is aborted right away, perhaps before it has started. For
                    // example, i = 3 sleeps 3 ms and may end by itself, while i = 1 sleeps an hour
                    // and ends only through the aborters below.
                    if (i % 2 == 0) handles[t].back().abort();
                }
            });
        }
        for (auto& s : spawners) s.join();

        // Two threads go through each list at once, so the same handle is aborted from both. The
        // lists no longer change here, as the spawners have been joined.
        std::vector<std::thread> aborters;
        for (int t = 0; t < kThreads; ++t) {
            aborters.emplace_back([&, t] {
                for (auto& h : handles[(t + 1) % kThreads]) h.abort();
            });
            aborters.emplace_back([&, t] {
                for (auto& h : handles[(t + 1) % kThreads]) h.abort();
            });
        }
        for (auto& a : aborters) a.join();
        for (auto& list : handles) {
            for (auto& h : list) h.join();
        }
        handles.clear();
        // All 1000 tasks, 4 threads with 250 each, must have released their frames once they are
        // joined and their handles are gone.
        EXPECT_EQ(alive.load(), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

}  // namespace
}  // namespace dudovevo
