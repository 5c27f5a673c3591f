/*
 * Drives the private stream tasks with substitute streams and watches when they run, restart and
 * end. FakeBybitStream hands out a callable that records what it was given; a test wraps it in a
 * task on the fixture's runtime and polls the run counter from its own thread. It then aborts and
 * joins the task before reading the captured stderr. Tasks that end by themselves are only joined.
 */
#include "trading/private_streams.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_home.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// A stream seam that fails, then ends cleanly, then fails again, recording the flag each run saw.
struct FakeBybitStream {
    // Guards the two vectors, which the task fills while the test thread is running. The run
    // counter is atomic, so it can be polled without this lock.
    std::mutex mutex;
    std::vector<bool> announced_seen;
    std::vector<std::uint32_t> connection_ids;
    std::atomic<int> runs{0};

    // The callable keeps a plain pointer to this object, so the fake must outlive the task that
    // holds it.
    BybitPrivateStream run() {
        return [this](std::shared_ptr<BybitClient>, PrivateStreamContext context,
                      bool& announced) -> asio::awaitable<Result<void>> {
            {
                const std::lock_guard lock(mutex);
                announced_seen.push_back(announced);
                connection_ids.push_back(context.connection_id);
            }
            announced = true;  // the stream wrote its line
            // fetch_add returns the old value, so runs count from 0: run 1 ends cleanly, run 0 and
            // those from 2 on fail.
            const int n = runs.fetch_add(1);
            if (n == 1) co_return Result<void>{};
            co_return Error{"HTTP 401: run " + std::to_string(n)};
        };
    }
};

// Polls up to 500 times with 10 ms between, so it gives up after about 5 s and returns false.
bool wait_for_runs(const FakeBybitStream& fake, int count) {
    for (int i = 0; i < 500 && fake.runs.load() < count; ++i) std::this_thread::sleep_for(10ms);
    return fake.runs.load() >= count;
}

class PrivateStreamsTest : public TempHomeTest {
  protected:
    Runtime rt_{1};
    PrivateStreamContext context_{std::make_shared<OrderList>(), std::make_shared<PositionList>(),
                                  std::make_shared<RefreshFlag>(false), std::make_shared<LogBuffer>(), 42};
};

TEST_F(PrivateStreamsTest, TheBybitTaskRestartsItsStreamAndKeepsTheAnnouncedFlag) {
    FakeBybitStream fake;
    testing::internal::CaptureStderr();
    // The 5 ms pause replaces the default one, so three runs fit easily into the wait.
    TaskHandle task =
        spawn(rt_, "bybit test",
              bybit_private_stream_task(std::make_shared<BybitClient>(), context_, fake.run(), 5ms));
    ASSERT_TRUE(wait_for_runs(fake, 3));
    // Stopped and joined before the capture is read, so the task writes nothing after it.
    task.abort();
    task.join();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find("bybit private stream: HTTP 401: run 0\n"), std::string::npos);
    EXPECT_NE(err.find("bybit private stream: HTTP 401: run 2\n"), std::string::npos);
    EXPECT_EQ(err.find("run 1"), std::string::npos);  // a clean end is not an error
    const std::lock_guard lock(fake.mutex);
    ASSERT_GE(fake.announced_seen.size(), 3u);
    // The first run sees false and sets the flag through its reference. Later runs see true only
    // because the task keeps one flag across restarts.
    EXPECT_FALSE(fake.announced_seen[0]);
    EXPECT_TRUE(fake.announced_seen[1]);
    EXPECT_TRUE(fake.announced_seen[2]);
    EXPECT_EQ(fake.connection_ids[0], 42u);
    EXPECT_TRUE(context_.log->lines().empty());  // never the application log
}

TEST_F(PrivateStreamsTest, TheBybitTaskWaitsBetweenRunsUntilAborted) {
    FakeBybitStream fake;
    testing::internal::CaptureStderr();
    TaskHandle task = spawn(rt_, "bybit test",
                            bybit_private_stream_task(std::make_shared<BybitClient>(), context_, fake.run()));
    ASSERT_TRUE(wait_for_runs(fake, 1));
    // Far shorter than the pause, so a second run by now would mean the task restarted without
    // waiting.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fake.runs.load(), 1);  // the 3 s pause is still running
    EXPECT_FALSE(task.finished());
    task.abort();
    task.join();
    (void)testing::internal::GetCapturedStderr();
}

TEST_F(PrivateStreamsTest, EveryVariantWithoutAStreamEndsAtOnce) {
    const struct {
        const char* venue;
    } cases[] = {{"binance_usdm"}, {"bybit_linear"}, {"phemex_usdt"}, {"binance_spot"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue);
        auto client = new_connection_client(c.venue, Credentials{"k", "s", "p"});
        ASSERT_TRUE(client);
        // PrivateStreams{} holds no stream. The join is part of the check: a task that kept
        // running would hang here.
        TaskHandle task = start_private_stream(rt_, *client, context_, PrivateStreams{});
        task.join();
        EXPECT_TRUE(task.finished());
    }
}

TEST_F(PrivateStreamsTest, ABybitClientRunsItsStreamWhenThereIsOne) {
    FakeBybitStream fake;
    auto client = new_connection_client("bybit_linear", Credentials{"k", "s", ""});
    ASSERT_TRUE(client);
    testing::internal::CaptureStderr();
    TaskHandle task = start_private_stream(rt_, *client, context_, PrivateStreams{.bybit = fake.run()});
    ASSERT_TRUE(wait_for_runs(fake, 1));
    task.abort();
    task.join();
    (void)testing::internal::GetCapturedStderr();
}

TEST_F(PrivateStreamsTest, ABinanceClientRunsItsUserStreamWhenThereIsOne) {
    auto seen = std::make_shared<std::atomic<std::uint32_t>>(0);
    PrivateStreams streams;
    streams.binance = [seen](std::shared_ptr<BinanceClient> client,
                             PrivateStreamContext context) -> asio::awaitable<void> {
        // The aster_usdm client made below is a BinanceClient too, told apart by its label.
        EXPECT_EQ(client->label, "AsterDex");
        seen->store(context.connection_id);
        co_return;
    };
    auto client = new_connection_client("aster_usdm", Credentials{"k", "s", ""});
    ASSERT_TRUE(client);
    TaskHandle task = start_private_stream(rt_, *client, context_, streams);
    task.join();
    // Zero would mean the stream was not called; 42 is the connection id in context_.
    EXPECT_EQ(seen->load(), 42u);
}

}  // namespace
}  // namespace dudovevo
