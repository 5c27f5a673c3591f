/*
 * Runs the Bybit private stream against a local TLS WebSocket server and checks what it sends,
 * what it writes into the shared lists and how it ends. A test queues a script on the server, then
 * run_once starts a single run on the runtime and hands back the error text that ended it. In most
 * tests the script reacts to the client's JSON ping, and its close ends the run. Order list,
 * position list, refresh flag and log sit behind shared pointers, so a test reads the effects
 * through the objects the stream wrote to. The last test drives the reconnecting task instead of a
 * single run.
 */
#include "trading/bybit_private_stream.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/json/value.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.hpp"
#include "core/json.hpp"
#include "feeds/feed_fixture.hpp"
#include "support/fake_ws_server.hpp"
#include "support/temp_home.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using namespace std::chrono_literals;

// Rows with this id belong to the stream under test; rows with another id must survive its events.
constexpr std::uint32_t kConnection = 42;

// One linear Buy order of 0.5 at 100. The row it should produce holds the open rest, qty minus
// `cum`: with "0.2" filled that is 0.3, with "0.5" nothing is left.
std::string order_event(const std::string& status, const std::string& cum) {
    return R"({"topic":"order","data":[{"category":"linear","symbol":"BTCUSDT","orderId":"a1","side":"Buy",)"
           R"("price":"100","qty":"0.5","cumExecQty":")" +
           cum + R"(","orderStatus":")" + status + R"(","orderType":"Limit"}]})";
}

// A TLS fake on the Bybit stream's place; every connection runs the next script.
class BybitPrivateStreamTest : public TempHomeTest {
  protected:
    // Reading server_.port() here relies on server_ being declared before endpoints_: members are
    // initialised in declaration order, and the port must exist before the address is built from
    // it.
    BybitPrivateStreamTest()
        : endpoints_({{Endpoint::BybitStream, "wss://localhost:" + std::to_string(server_.port())}}) {
        client_->api_key = "key";
        client_->api_secret = "secret";
    }

    // Answers the first ping (which follows the sign-in and the subscription) with `frames`, then closes.
    static WsScript answering(std::vector<WsAction> frames) {
        WsScript script;
        script.on_message = [frames](const WsReceived& got) {
            // The sign-in and subscribe texts get no reply, so a client that waited for an answer
            // before its ping would hang here.
            if (got.payload != R"({"op":"ping"})") return std::vector<WsAction>{};
            // The captured list is const inside the lambda; copying it lets one script serve
            // several connections with the same frames and a single close each time.
            std::vector<WsAction> out = frames;
            out.push_back(WsAction::close(1000));
            return out;
        };
        return script;
    }

    // `ended` starts with a text that no error has, so a run that returns success fails the
    // caller's comparison visibly. The coroutine gets the addresses of two locals, which is sound
    // only because the call waits for it to finish.
    std::string run_once(bool& announced, BybitStreamTimings timings = {}) {
        std::string ended = "returned without an error";
        run_until_complete(rt_, "bybit run", run(client_, context_, &announced, timings, &ended));
        return ended;
    }

    // Client and context are taken by value so that they live in the coroutine frame; references
    // to a caller's temporaries could dangle after the first suspension.
    static asio::awaitable<void> run(std::shared_ptr<BybitClient> client, PrivateStreamContext context,
                                     bool* announced, BybitStreamTimings timings, std::string* ended) {
        auto running = run_bybit_private_stream(std::move(client), std::move(context), *announced, timings);
        Result<void> result = co_await std::move(running);
        if (!result) *ended = result.error().text;
    }

    std::vector<std::string> logged() const {
        std::vector<std::string> out;
        // Drops the time stamp, which ends at the first "] ", so that texts can be compared
        // exactly.
        for (const std::string& line : context_.log->lines()) out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }

    std::vector<std::string> texts_received() const {
        std::vector<std::string> out;
        // Counting text frames alone keeps the indices fixed: 0 is the sign-in, 1 the subscription
        // and 2 the first ping, whatever other frames the server recorded.
        for (const WsReceived& got : server_.received())
            if (got.kind == WsReceived::Kind::Text) out.push_back(got.payload);
        return out;
    }

    // Members are destroyed in reverse order, so the runtime goes before the endpoint override,
    // the server and the CA trust that its streams depend on.
    ScopedCaTrust trust_;
    FakeWsServer server_{LoopbackOptions{.tls = true}};
    ScopedEndpoints endpoints_;
    Runtime rt_{2};
    std::shared_ptr<BybitClient> client_ = std::make_shared<BybitClient>();
    // The refresh flag starts false, so a true value after a run must have come from the stream.
    PrivateStreamContext context_{std::make_shared<OrderList>(), std::make_shared<PositionList>(),
                                  std::make_shared<RefreshFlag>(false), std::make_shared<LogBuffer>(),
                                  kConnection};
};

TEST_F(BybitPrivateStreamTest, SignsInSubscribesPingsAndAppliesOrdersAndPositions) {
    // The two rows differ only in order id and connection id. Once the event for a1 has arrived,
    // pending-1 is gone and pending-2 is still there: a pending row gives way only on its own
    // connection.
    context_.orders->append(OrderRow{"pending-1", "BTCUSDT", "BUY", "0.5", 100.0, kConnection});
    context_.orders->append(OrderRow{"pending-2", "BTCUSDT", "BUY", "0.5", 100.0, 7});
    // A clock offset of minus two seconds must go into the expiry: a sign-in at local time 1000000
    // expires at 1000000 - 2000 + 10000 = 1008000.
    client_->time_offset_ms = -2000;
    // The binary frame and the spot order are mixed in to show that neither one ends the run or
    // adds a row.
    server_.push_script(answering({
        WsAction::ping("hi"),  // the socket answers it; the run goes on
        WsAction::binary("\x01\x02"),
        WsAction::text(R"({"op":"auth","success":true,"ret_msg":""})"),
        WsAction::text(order_event("PartiallyFilled", "0.2")),
        WsAction::text(R"({"topic":"order","data":[{"category":"spot","symbol":"BTCUSDT","orderId":"s1"}]})"),
        WsAction::text(
            R"({"topic":"position","data":[{"category":"linear","symbol":"ETHUSDT","side":"Buy","size":"1",)"
            R"("avgPrice":"2000","leverage":"10"},{"category":"linear","symbol":"ETHUSDT","side":"Sell",)"
            R"("size":"3","avgPrice":"2100","leverage":"5"}]})"),
    }));
    // Readings before and after the run bracket the moment of signing, so the expiry can be
    // checked as a range without a fake clock.
    const std::int64_t before = now_ms();
    bool announced = false;
    EXPECT_EQ(run_once(announced), "stream ended");
    const std::int64_t after = now_ms();

    const auto texts = texts_received();
    // At least three, since the number of later pings depends on timing.
    ASSERT_GE(texts.size(), 3u);
    auto auth = parse_json(texts[0]);
    ASSERT_TRUE(auth);
    const auto& args = auth->as_object().at("args").as_array();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "key");
    const std::int64_t expires = args[1].as_int64();
    EXPECT_GE(expires, before - 2000 + 10000);
    EXPECT_LE(expires, after - 2000 + 10000);
    // An HMAC-SHA256 in hex has 64 digits. Its content changes with the expiry, so only the length
    // is checked.
    EXPECT_EQ(args[2].as_string().size(), 64u);
    EXPECT_EQ(auth->as_object().at("op"), "auth");
    EXPECT_EQ(texts[1], R"({"args":["order","position"],"op":"subscribe"})");
    EXPECT_EQ(texts[2], R"({"op":"ping"})");  // at once, before any answer

    // The comparison includes the order of the rows: the new a1 stands behind the row that was
    // kept.
    EXPECT_EQ(context_.orders->copy(),
              (std::vector<OrderRow>{{"pending-2", "BTCUSDT", "BUY", "0.5", 100.0, 7},
                                     {"a1", "BTCUSDT", "BUY", "0.3", 100.0, kConnection}}));
    const auto positions = context_.positions->copy();
    ASSERT_EQ(positions.size(), 1u);  // the last element of the symbol
    EXPECT_EQ(positions[0].symbol, "ETHUSDT");
    // Buy 1 followed by Sell 3 leaves a short of 3: the later element replaces the earlier one,
    // and they are not netted to 2.
    EXPECT_DOUBLE_EQ(positions[0].size, 3.0);
    EXPECT_FALSE(positions[0].is_long);
    EXPECT_EQ(positions[0].connection_id, kConnection);
    // Several topic messages arrived, yet the status line appears once; `announced` is what keeps
    // it from repeating.
    EXPECT_EQ(logged(), std::vector<std::string>{"Bybit: события аккаунта идут"});
    EXPECT_TRUE(announced);
    EXPECT_TRUE(context_.refresh_requested->load());
}

TEST_F(BybitPrivateStreamTest, AFillAndAZeroSizeRemoveTheRowsWithoutASecondStatusLine) {
    context_.orders->append(OrderRow{"a1", "BTCUSDT", "BUY", "0.3", 100.0, kConnection});
    PositionRow held;
    held.symbol = "ETHUSDT";
    held.size = 1;
    held.connection_id = kConnection;
    context_.positions->append(held);
    // The closing position event has no side, price or leverage, so a zero size alone must be
    // enough to drop the row.
    server_.push_script(answering({
        WsAction::text(order_event("Filled", "0.5")),
        WsAction::text(
            R"({"topic":"position","data":[{"category":"linear","symbol":"ETHUSDT","size":"0"}]})"),
    }));
    bool announced = true;  // an earlier run of the task wrote it
    EXPECT_EQ(run_once(announced), "stream ended");
    EXPECT_TRUE(context_.orders->copy().empty());
    EXPECT_TRUE(context_.positions->copy().empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(BybitPrivateStreamTest, AnEventOfAnotherCategoryChangesNoRowButStillCounts) {
    // It has the order id and symbol of the spot event, so the category is what keeps the Filled
    // status from removing it.
    const OrderRow held{"s1", "BTCUSDT", "BUY", "1", 100.0, kConnection};
    context_.orders->append(held);
    server_.push_script(answering({WsAction::text(
        R"({"topic":"order","data":[{"category":"spot","symbol":"BTCUSDT","orderId":"s1","orderStatus":"Filled"}]})")}));
    bool announced = false;
    EXPECT_EQ(run_once(announced), "stream ended");
    EXPECT_EQ(context_.orders->copy(), std::vector<OrderRow>{held});
    EXPECT_TRUE(context_.refresh_requested->load());
    EXPECT_EQ(logged(), std::vector<std::string>{"Bybit: события аккаунта идут"});
}

TEST_F(BybitPrivateStreamTest, EachWayOfEndingGivesItsText) {
    // `ended` is looked up as a substring, so " at line " accepts a JSON error whatever its
    // wording and position.
    const struct {
        const char* name;
        WsScript script;
        const char* ended;
    } cases[] = {
        {"sign-in refused", answering({WsAction::text(R"({"op":"auth","success":false,"ret_msg":"x"})")}),
         "auth: x"},
        {"a text that is not JSON", answering({WsAction::text("{oops")}), " at line "},
        {"the venue closes", answering({}), "stream ended"},
        {"the handshake is refused", WsScript{.refuse_status = 403}, "HTTP error: 403"},
    };
    // The lists and the log are shared by the cases and not reset. That works because none of the
    // scripts delivers an order or position event, so each case must leave them empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.push_script(c.script);
        bool announced = false;
        EXPECT_NE(run_once(announced).find(c.ended), std::string::npos);
        EXPECT_TRUE(context_.orders->copy().empty());
        EXPECT_TRUE(logged().empty());
    }
}

TEST_F(BybitPrivateStreamTest, PingsGoOutEveryPeriod) {
    WsScript script;
    // Shared and atomic because the script is copied into the server, which counts on its own side
    // while the test reads the total here.
    auto pings = std::make_shared<std::atomic<int>>(0);
    script.on_message = [pings](const WsReceived& got) {
        if (got.payload != R"({"op":"ping"})") return std::vector<WsAction>{};
        // fetch_add returns the count before this ping. The fourth one gets 3, and 3 + 1 is not
        // below 4, so it is answered with the close.
        if (pings->fetch_add(1) + 1 < 4) return std::vector<WsAction>{};
        return std::vector<WsAction>{WsAction::close(1000)};
    };
    server_.push_script(script);
    bool announced = false;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_once(announced, BybitStreamTimings{.ping = 40ms}), "stream ended");
    EXPECT_EQ(pings->load(), 4);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 3 * 40ms);  // the first at once, then one a period
}

TEST_F(BybitPrivateStreamTest, AVenueThatFallsSilentEndsTheRunWithinTheIdleTime) {
    // The fake stops reading after the first ping, so not even the socket's own pings are answered.
    WsScript script;
    script.on_message = [](const WsReceived& got) {
        if (got.payload == R"({"op":"ping"})") std::this_thread::sleep_for(2s);
        return std::vector<WsAction>{};
    };
    server_.push_script(script);
    BybitStreamTimings timings;
    timings.socket.idle = 300ms;
    bool announced = false;
    const auto started = std::chrono::steady_clock::now();
    const std::string ended = run_once(announced, timings);
    EXPECT_TRUE(ended.starts_with("IO error: ")) << ended;  // the socket's idle rule, not a close
    // The limit lies between the 300 ms idle time and the 2 s sleep, so meeting it shows that the
    // client gave up by itself and did not wait for the server to wake.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
}

TEST_F(BybitPrivateStreamTest, RefusedKeysGiveOneStandardErrorLinePerRunAndNoLogLine) {
    // A default script is needed because the task connects again after each refusal, and a pushed
    // one would serve a single connection.
    server_.set_default_script(answering({WsAction::text(R"({"op":"auth","success":false,"ret_msg":"x"})")}));
    // The capture starts before the task and is read after join, so no line is missed and none is
    // written while it is collected.
    testing::internal::CaptureStderr();
    TaskHandle task = spawn(rt_, "bybit private stream",
                            bybit_private_stream_task(client_, context_, bybit_private_stream(), 50ms));
    ASSERT_TRUE(server_.wait_for_handshakes(3, 10s));
    task.abort();
    task.join();
    const std::string err = testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    for (std::size_t at = err.find("bybit private stream: auth: x\n"); at != std::string::npos;
         at = err.find("bybit private stream: auth: x\n", at + 1))
        ++lines;
    // A third handshake means that two runs have ended. The third may be aborted before it writes
    // its line, so two is the sure minimum.
    EXPECT_GE(lines, 2u);
    EXPECT_TRUE(logged().empty());
}

}  // namespace
}  // namespace dudovevo
