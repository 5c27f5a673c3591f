/*
 * Runs the user stream task against a fake TLS listen-key API and a fake TLS WebSocket server, and
 * watches it from outside. A test scripts what the servers answer, calls start, waits for a
 * visible effect, then compares the recorded requests, handshakes, log lines and the shared order
 * and position lists. Scripts must be pushed before start, because the task begins connecting at
 * once. Pauses are checked as lower bounds on the gaps between recorded arrivals, so a slow
 * machine does not break them.
 */
#include "trading/binance_user_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "feeds/feed_fixture.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"
#include "support/temp_home.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kConnection = 9;

// Everything but the time, status and filled amount is fixed, so all events built here concern the
// same order, number 5, for a quantity of 1.
std::string order_event(std::int64_t event_ms, const std::string& status, const std::string& filled) {
    return R"({"e":"ORDER_TRADE_UPDATE","E":)" + std::to_string(event_ms) +
           R"(,"o":{"s":"BTCUSDT","i":5,"S":"BUY","p":"100","X":")" + status +
           R"(","o":"LIMIT","q":"1","z":")" + filled + R"("}})";
}

// The amount is signed: "-0.01" describes a short position of 0.01.
std::string account_event(std::int64_t event_ms, const std::string& symbol, const std::string& amount) {
    return R"({"e":"ACCOUNT_UPDATE","E":)" + std::to_string(event_ms) + R"(,"a":{"P":[{"s":")" + symbol +
           R"(","pa":")" + amount + R"(","ep":"50"}]}})";
}

// A TLS listen-key API and TLS user streams on loopback; the keys handed out are K1, K2, ...
class BinanceUserStreamTest : public TempHomeTest {
  protected:
    BinanceUserStreamTest() {
        // Each POST hands out a new key, so a key's number tells how many the handler has issued:
        // the first is K1, the next K2. Other methods, such as the PUT that keeps a key alive, get
        // an empty object and do not advance the count.
        rest_.set_handler([this](const RecordedRequest& request) {
            FakeResponse response;
            if (request.method == "POST") {
                response.body = R"({"listenKey":"K)" + std::to_string(++keys_) + R"("})";
            } else {
                response.body = "{}";
            }
            return response;
        });
    }

    // Each path becomes one stream address, and the task opens one socket per address, adding the
    // listen key to its end.
    std::shared_ptr<BinanceClient> client(std::vector<std::string> paths) {
        std::vector<std::string> bases;
        for (const std::string& path : paths) bases.push_back(ws_base() + path);
        return new_binance_client(
            VenueId::BinanceUsdm, "key", "secret",
            BinanceConfig{"https://localhost:" + std::to_string(rest_.port()), bases, "Binance"});
    }

    std::string ws_base() const { return "wss://localhost:" + std::to_string(ws_.port()); }

    // Replaces task_, so a test that starts more than once must abort and join the earlier task
    // first.
    void start(std::shared_ptr<BinanceClient> c, BinanceStreamTimings timings = quick()) {
        task_ = spawn(rt_, "binance user stream", run_binance_user_stream(std::move(c), context_, timings));
    }

    // The three pauses differ so that a test can tell which was taken: a gap under 200ms, for
    // example, cannot be the pause for having no socket.
    static BinanceStreamTimings quick() {
        return BinanceStreamTimings{.after_failed_key = 300ms, .without_socket = 200ms, .after_pass = 100ms};
    }

    // Keeps the order in which the server recorded them, so index 0 is the earliest request with
    // that method.
    std::vector<RecordedRequest> requests(const std::string& method) const {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& r : rest_.requests())
            if (r.method == method) out.push_back(r);
        return out;
    }

    // Drops everything up to the first "] " so that only the message text is compared.
    std::vector<std::string> logged() const {
        std::vector<std::string> out;
        for (const std::string& line : context_.log->lines()) out.push_back(line.substr(line.find("] ") + 2));
        return out;
    }

    bool has_position(const std::string& symbol) const {
        const auto rows = context_.positions->copy();
        return std::any_of(rows.begin(), rows.end(),
                           [&](const PositionRow& r) { return r.symbol == symbol; });
    }

    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (const WsHandshake& h : ws_.handshakes()) out.push_back(h.target);
        return out;
    }

    // The task works on context_ and the servers, so it has to be finished before the members are
    // destroyed. Some tests have already stopped it themselves; doing so again here is expected.
    void TearDown() override {
        task_.abort();
        task_.join();
    }

    ScopedCaTrust trust_;
    ScopedEndpoints endpoints_{{}};
    FakeHttpServer rest_{LoopbackOptions{.tls = true}};
    FakeWsServer ws_{LoopbackOptions{.tls = true}};
    std::atomic<int> keys_{0};
    Runtime rt_{2};
    PrivateStreamContext context_{std::make_shared<OrderList>(), std::make_shared<PositionList>(),
                                  std::make_shared<RefreshFlag>(false), std::make_shared<LogBuffer>(),
                                  kConnection};
    TaskHandle task_;
};

TEST_F(BinanceUserStreamTest, TwoSocketsDeliverOneAccountAndALateCopyChangesNothing) {
    PositionRow held;
    held.symbol = "ETHUSDT";
    held.leverage = "20";
    held.size = 1;
    held.liquidation_price = 900;
    held.connection_id = kConnection;
    held.is_long = true;
    // An account event carries neither leverage nor liquidation price. This row, under the same
    // connection id, shows that an update changes the size and keeps the other two.
    context_.positions->append(held);
    // The venue's pings, binary frames, junk and other events end nothing; the second socket brings
    // the order's NEW only after its FILLED.
    ws_.push_script(WsScript{
        .on_accept = {WsAction::ping(), WsAction::binary("\x1f"), WsAction::text("not json"),
                      WsAction::text(R"({"e":"MARGIN_CALL"})"), WsAction::text(order_event(100, "NEW", "0")),
                      WsAction::text(order_event(200, "FILLED", "1")),
                      WsAction::text(account_event(300, "ETHUSDT", "2")),
                      WsAction::text(account_event(400, "MARKA", "1"))}});
    // BTCUSDT at 310 comes only on this socket and may be handled after MARKA's 400 from the other
    // one. It must still count, so an event is not stale merely because another symbol has a newer
    // one.
    ws_.push_script(WsScript{.on_accept = {WsAction::ping(), WsAction::text(order_event(200, "FILLED", "1")),
                                           WsAction::text(order_event(100, "NEW", "0")),
                                           WsAction::text(account_event(300, "ETHUSDT", "2")),
                                           WsAction::text(account_event(310, "BTCUSDT", "-0.01")),
                                           WsAction::text(account_event(400, "MARKB", "1"))}});
    // Capturing starts before the task does and is read only after the join near the end, so
    // nothing can still be writing when the text is compared.
    testing::internal::CaptureStderr();
    start(client({"/private/ws/", "/ws/"}));
    // Each marker is the last event of its script, so once both are present everything before them
    // on both sockets has been handled.
    ASSERT_TRUE(eventually([&] { return has_position("MARKA") && has_position("MARKB"); }));

    // Both sockets use the same key, which is why a single POST is expected below.
    EXPECT_EQ(targets(), (std::vector<std::string>{"/private/ws/K1", "/ws/K1"}));
    const auto posts = requests("POST");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].target, "/fapi/v1/listenKey");
    EXPECT_EQ(posts[0].header("X-MBX-APIKEY"), "key");
    // FILLED at 200 takes the order out, and the NEW stamped 100 that arrives later on the second
    // socket must not bring it back.
    EXPECT_TRUE(context_.orders->copy().empty());
    const auto rows = context_.positions->copy();
    const auto eth =
        std::find_if(rows.begin(), rows.end(), [](const PositionRow& r) { return r.symbol == "ETHUSDT"; });
    ASSERT_NE(eth, rows.end());
    EXPECT_EQ(eth->leverage, "20");
    // The amount in an event is the whole position, not a change: two copies of "2" on top of a
    // held 1 give 2, not 5.
    EXPECT_DOUBLE_EQ(eth->size, 2.0);
    EXPECT_DOUBLE_EQ(eth->liquidation_price, 900.0);
    const auto btc =
        std::find_if(rows.begin(), rows.end(), [](const PositionRow& r) { return r.symbol == "BTCUSDT"; });
    ASSERT_NE(btc, rows.end());
    EXPECT_EQ(btc->leverage, "");
    // This row did not exist before, so leverage is empty and the liquidation price zero. The
    // amount "-0.01" is split into a size of 0.01 and is_long false.
    EXPECT_DOUBLE_EQ(btc->size, 0.01);
    EXPECT_DOUBLE_EQ(btc->liquidation_price, 0.0);
    EXPECT_FALSE(btc->is_long);
    // Two sockets and many events still produce one line.
    EXPECT_EQ(logged(), std::vector<std::string>{"Binance: события аккаунта идут"});
    EXPECT_TRUE(context_.refresh_requested->load());
    task_.abort();
    task_.join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(BinanceUserStreamTest, ARefusedSocketIsLeftOutWithoutAWord) {
    // Each connection uses up one script, so one socket is refused and the other delivers. The
    // single POST shows that the refusal did not cost the working socket its key.
    ws_.push_script(WsScript{.refuse_status = 403});
    ws_.push_script(WsScript{.on_accept = {WsAction::text(account_event(1, "BTCUSDT", "1"))}});
    start(client({"/private/ws/", "/ws/"}));
    ASSERT_TRUE(eventually([&] { return has_position("BTCUSDT"); }));
    EXPECT_EQ(requests("POST").size(), 1u);
    EXPECT_EQ(logged(), std::vector<std::string>{"Binance: события аккаунта идут"});
}

TEST_F(BinanceUserStreamTest, AnExpiredKeyOrAClosedSocketBringsANewKeyAfterThePause) {
    const struct {
        const char* name;
        WsAction end;
    } cases[] = {{"listenKeyExpired", WsAction::text(R"({"e":"listenKeyExpired","E":5})")},
                 {"the venue closes", WsAction::close(1000)},
                 {"the connection drops", WsAction::drop()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The servers keep their records across the three cases, so each case counts from where
        // the last one ended.
        const std::size_t handshakes = ws_.handshakes().size();
        const std::size_t posts = requests("POST").size();
        // Only the first connection of the case is ended by this script; the reconnect falls back
        // to the default one.
        ws_.push_script(WsScript{.on_accept = {c.end}});
        start(client({"/ws/"}));
        // The second new handshake proves that the task came back after losing the first socket.
        ASSERT_TRUE(ws_.wait_for_handshakes(handshakes + 2, 10s));
        const auto all = rest_.requests();
        ASSERT_GE(requests("POST").size(), posts + 2);
        const auto first = requests("POST")[posts].arrived;
        const auto second = requests("POST")[posts + 1].arrived;
        EXPECT_GE(second - first, 100ms);
        // In the first case posts and handshakes are both 0, so the reconnect is target number 1
        // and must carry K2, the second key issued.
        EXPECT_EQ(targets()[handshakes + 1], "/ws/K" + std::to_string(posts + 2));
        task_.abort();
        task_.join();
    }
    EXPECT_TRUE(logged().empty());
}

TEST_F(BinanceUserStreamTest, AFailedKeyIsLoggedOnceAndTriedAgainLater) {
    // Pushed responses are used before the handler, so the first two POSTs fail and the third gets
    // a key. Neither failure ends the task.
    rest_.push_response(FakeResponse{.status = 401, .body = R"({"code":-2015})"});
    rest_.push_response(FakeResponse{.status = 500, .body = "down"});
    ws_.set_default_script(WsScript{.on_accept = {WsAction::text(account_event(1, "BTCUSDT", "1"))}});
    start(client({"/ws/"}));
    ASSERT_TRUE(eventually([&] { return has_position("BTCUSDT"); }));
    const auto posts = requests("POST");
    ASSERT_EQ(posts.size(), 3u);
    // Both gaps must reach after_failed_key, so the wait also applies when one failure follows
    // another.
    EXPECT_GE(posts[1].arrived - posts[0].arrived, 300ms);
    EXPECT_GE(posts[2].arrived - posts[1].arrived, 300ms);
    // One flag for both lines: the events that came later write nothing.
    EXPECT_EQ(logged(),
              std::vector<std::string>{
                  R"(Binance: поток событий аккаунта недоступен (HTTP 401 Unauthorized: {"code":-2015}))"});
}

TEST_F(BinanceUserStreamTest, NoSocketMeansANewKeyAfterItsOwnPause) {
    ws_.set_default_script(WsScript{.refuse_status = 503});
    start(client({"/private/ws/", "/ws/"}));
    ASSERT_TRUE(eventually([&] { return requests("POST").size() >= 2; }));
    const auto posts = requests("POST");
    // The bound is without_socket. The shorter after_pass of 100ms would not satisfy it, so the
    // two cases are kept apart.
    EXPECT_GE(posts[1].arrived - posts[0].arrived, 200ms);
    // Both addresses are tried with the first key before a second key is requested.
    EXPECT_GE(ws_.handshakes().size(), 2u);
    EXPECT_TRUE(logged().empty());
}

TEST_F(BinanceUserStreamTest, TheKeyIsKeptAliveEveryPeriodOnTheOpenSockets) {
    BinanceStreamTimings timings = quick();
    timings.keep_alive = 150ms;
    // Taken before the task starts, so the first gap also includes the time spent getting the key
    // and connecting.
    const auto started = Clock::now();
    start(client({"/ws/"}), timings);
    ASSERT_TRUE(eventually([&] { return requests("PUT").size() >= 2; }));
    const auto puts = requests("PUT");
    EXPECT_EQ(puts[0].target, "/fapi/v1/listenKey");
    EXPECT_GE(puts[0].arrived - started, 150ms);  // the first tick is let pass
    // Looser than the 150ms period because a late first arrival shortens the gap: requests
    // arriving at 190ms and 300ms are only 110ms apart.
    EXPECT_GE(puts[1].arrived - puts[0].arrived, 100ms);
    // Still one key and one connection, so keeping the key alive did not reopen the stream.
    EXPECT_EQ(requests("POST").size(), 1u);
    EXPECT_EQ(ws_.handshakes().size(), 1u);
}

}  // namespace
}  // namespace dudovevo
