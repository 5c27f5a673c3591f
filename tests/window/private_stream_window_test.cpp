#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/fake_bybit_venue.hpp"
#include "window/fake_okx_venue.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

bool is_account_request(const RecordedRequest& r, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (r.target.starts_with(path)) return true;
    }
    return false;
}

// The first account request that arrived at or after `since`, if any.
std::optional<Clock::time_point> first_account_request(const std::vector<RecordedRequest>& requests,
                                                       const std::vector<std::string>& paths,
                                                       Clock::time_point since) {
    for (const RecordedRequest& r : requests) {
        if (r.arrived >= since && is_account_request(r, paths)) return r.arrived;
    }
    return std::nullopt;
}

class PrivateStreamWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }

    void TearDown() override {
        session_.reset();
        clear_connection_secrets(connection_id_);
        finish_window_test_folder(folder_, HasFailure());
    }

    // Stores the keys, writes the venue's endpoints and one switched-on connection, and opens the window.
    void open_connected(const std::string& exchange, const std::string& endpoints_json) {
        ASSERT_TRUE(
            store_test_secret(connection_secret_account(connection_id_, "api-key"), "KEY-stream-window"));
        ASSERT_TRUE(store_test_secret(connection_secret_account(connection_id_, "api-secret"),
                                      "SECRET-stream-window"));
        ASSERT_TRUE(
            store_test_secret(connection_secret_account(connection_id_, "api-pass"), "PASS-stream-window"));
        ASSERT_TRUE(write_test_connection(folder_, endpoints_json, {exchange, connection_id_, "st"}));
        session_ = std::make_unique<WindowSession>(folder_, std::vector<std::string>{"BTCUSDT", "0.1"});
    }

    // Frames until `ok` holds or `within` has passed.
    bool wait_until(const std::function<bool()>& ok, std::chrono::milliseconds within = 10s) {
        return session_->settle_until(ok, within);
    }

    void settle_for(std::chrono::milliseconds spell) { session_->settle_for(spell); }

    std::string log() const { return session_->log(); }

    std::string connection_id_;
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

std::string bybit_order(const std::string& id, const std::string& status) {
    return R"({"topic":"order","id":"w","creationTime":1,"data":[{"category":"linear","symbol":"BTCUSDT",)"
           R"("orderId":")" +
           id + R"(","side":"Buy","orderType":"Limit","orderStatus":")" + status +
           R"(","price":"99.7","qty":"0.010","cumExecQty":"0"}]})";
}

TEST_F(PrivateStreamWindowTest, ABybitOrderEventReachesTheLadderBeforeAnyRestRound) {
    // The terminal reads keys under the real service name, so this needs the throw-away Secret Service
    // of scripts/with-secret-service; never the user's own keyring.
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    connection_id_ = "10";
    FakeBybitVenue venue;
    const std::vector<std::string> account_paths{"/v5/order/realtime?", "/v5/position/list?"};
    open_connected("bybit_linear", venue.endpoints_json());
    WindowSession& w = *session_;

    // Connected, the first refresh answered (nothing resting) and the private stream open.
    ASSERT_TRUE(wait_until([&] {
        return venue.private_streams() > 0 &&
               first_account_request(venue.rest_requests(), account_paths, {}).has_value();
    })) << log();
    w.settle();
    ASSERT_FALSE(shows_own_buy(w.screenshot()));

    // From now on the venue's lists hold the order too, but answer only after eight seconds: a row
    // seen sooner came from the stream.
    constexpr auto kRestDelay = 8s;
    venue.delay_account_replies(kRestDelay);
    venue.set_account(R"([{"orderId":"b-601","symbol":"BTCUSDT","side":"Buy","orderType":"Limit",)"
                      R"("price":"99.7","qty":"0.010","cumExecQty":"0"}])",
                      "[]");
    const Clock::time_point pushed = Clock::now();
    venue.push_private(bybit_order("b-601", "New"));
    EXPECT_TRUE(wait_until([&] { return shows_own_buy(w.screenshot()); }, 6s)) << log();
    const Clock::time_point seen = Clock::now();
    EXPECT_LT(seen - pushed, kRestDelay);

    // A second event of the same order keeps one status line.
    const std::size_t frames_before = venue.stream_frames_sent();
    venue.push_private(bybit_order("b-601", "PartiallyFilled"));
    EXPECT_TRUE(wait_until([&] { return venue.stream_frames_sent() > frames_before; }));
    settle_for(500ms);
    EXPECT_EQ(occurrences(log(), "Bybit: события аккаунта идут"), 1u) << log();
    EXPECT_TRUE(shows_own_buy(w.screenshot()));
    // The window goes before the venue it talks to.
    session_.reset();
}

TEST_F(PrivateStreamWindowTest, AnOkxAccountEventBringsARefreshWithinASecond) {
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    connection_id_ = "11";
    FakeOkxVenue venue;
    const std::vector<std::string> account_paths{"/api/v5/trade/orders-pending", "/api/v5/account/positions"};
    open_connected("okx_swap", venue.endpoints_json());

    // Connected, the connect's own refresh done and the private stream open; then a quiet spell, so a
    // refresh after the push is the push's. A refresh shows as the signed requests of the lists at the
    // venue or, while a list has no reader for the venue, as the refresh's own line in the log.
    const auto refreshes_logged = [&] {
        return occurrences(log(), "OKX orders ERROR") + occurrences(log(), "OKX positions ERROR");
    };
    ASSERT_TRUE(wait_until([&] {
        return venue.private_streams() > 0 &&
               (first_account_request(venue.rest_requests(), account_paths, {}) || refreshes_logged() > 0);
    })) << log();
    settle_for(2s);
    const std::size_t logged_before = refreshes_logged();

    const Clock::time_point pushed = Clock::now();
    venue.push_private(
        R"({"arg":{"channel":"orders","instType":"SWAP","uid":"1"},"data":[{"instId":"BTC-USDT-SWAP",)"
        R"("ordId":"701","side":"buy","px":"99.7","sz":"1","state":"live"}]})");
    std::optional<Clock::time_point> refreshed;
    EXPECT_TRUE(wait_until([&] {
        refreshed = first_account_request(venue.rest_requests(), account_paths, pushed);
        if (!refreshed && refreshes_logged() > logged_before) refreshed = Clock::now();
        return refreshed.has_value();
    })) << log();
    ASSERT_TRUE(refreshed);
    EXPECT_LT(*refreshed - pushed, 1s);
    for (const RecordedRequest& r : venue.rest_requests()) {
        if (is_account_request(r, account_paths)) {
            EXPECT_TRUE(r.header("OK-ACCESS-SIGN").has_value()) << r.target;
        }
    }

    const std::size_t frames_before = venue.stream_frames_sent();
    venue.push_private(R"({"arg":{"channel":"positions","instType":"SWAP","uid":"1"},"data":[]})");
    EXPECT_TRUE(wait_until([&] { return venue.stream_frames_sent() > frames_before; }));
    settle_for(500ms);
    EXPECT_EQ(occurrences(log(), "OKX: события аккаунта идут"), 1u) << log();
    session_.reset();
}

}  // namespace
}  // namespace dudovevo
