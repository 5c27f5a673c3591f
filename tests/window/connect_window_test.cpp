#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "window/fake_binance_venue.hpp"
#include "window/fake_bybit_venue.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr Point kSettingsButton{48, 16};
constexpr Point kConnectionsTab{290, 83};
constexpr Point kFirstConnectionSwitch{692, 139};

constexpr const char* kApiKey = "KEY-connect-window-2024";
constexpr const char* kApiSecret = "SECRET-connect-window-4048";
// An id no other window test uses: the tests share one throw-away keyring.
constexpr const char* kConnectionId = "7";
constexpr const char* kAccepted = "Binance: ключи приняты, режим позиций односторонний";

std::string account(const std::string& item, const std::string& connection_id = kConnectionId) {
    return connection_secret_account(connection_id, item);
}

// The switch's box shows a tick while on and one flat colour while off.
bool switch_ticked(const Picture& p) {
    const Rgb corner = p.at(kFirstConnectionSwitch.x - 6, kFirstConnectionSwitch.y - 6);
    for (int y = kFirstConnectionSwitch.y - 6; y <= kFirstConnectionSwitch.y + 6; ++y) {
        for (int x = kFirstConnectionSwitch.x - 6; x <= kFirstConnectionSwitch.x + 6; ++x) {
            if (p.at(x, y) != corner) return true;
        }
    }
    return false;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::size_t signed_requests(const FakeBinanceVenue& venue) {
    std::size_t n = 0;
    for (const RecordedRequest& r : venue.rest_requests()) {
        if (contains(r.target, "signature=")) ++n;
    }
    return n;
}

// A venue fake as the account test drives it.
struct AccountVenue {
    const char* exchange;
    std::string endpoints_json;
    std::function<void(std::string, std::string)> set_account;
    std::function<std::vector<RecordedRequest>()> requests;
    std::string key_check_path;  // the connect's first request
    std::string orders_path;
    std::string positions_path;
    std::string resting_buy;  // three rows under the best bid, as the venue writes it
    std::string short_position;
};

class ConnectWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }

    void TearDown() override {
        session_.reset();
        clear_connection_secrets(connection_id_);
        finish_window_test_folder(folder_, HasFailure());
    }

    // Frames until `ok` holds or `within` has passed.
    bool wait_until(const std::function<bool()>& ok, std::chrono::seconds within = 10s) {
        return session_->settle_until(ok, within);
    }

    void click(Point p) { session_->click(p.x, p.y); }

    // A connection of the venue with keys in the keyring shows the account's resting buy on the
    // ladder soon after connecting, and drops it after the venue did.
    void expect_account_rows_follow(const AccountVenue& v);

    FakeBinanceVenue venue_;
    std::string connection_id_ = kConnectionId;
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

TEST_F(ConnectWindowTest, ASwitchedOnBinanceConnectionIsCheckedAndSwitchingItOffEndsItsSignedRequests) {
    // The terminal reads keys under the real service name, so this needs the throw-away Secret Service
    // of scripts/with-secret-service; never the user's own keyring.
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    ASSERT_TRUE(store_test_secret(account("api-key"), kApiKey));
    ASSERT_TRUE(store_test_secret(account("api-secret"), kApiSecret));
    ASSERT_TRUE(
        write_test_connection(folder_, venue_.endpoints_json(), {"binance_usdm", kConnectionId, "bn"}));
    session_ = std::make_unique<WindowSession>(folder_, std::vector<std::string>{"BTCUSDT", "0.1"});
    WindowSession& w = *session_;

    const auto log = [&] { return read_file(w.data_folder() / "dudovevo.log").value_or(""); };
    EXPECT_TRUE(wait_until([&] { return contains(log(), kAccepted); })) << log();
    ASSERT_GE(signed_requests(venue_), 1u);
    for (const RecordedRequest& r : venue_.rest_requests()) {
        if (!contains(r.target, "signature=")) continue;
        // The key check, the column's leverage (sent once) and the refresh of the account's orders and
        // positions.
        EXPECT_TRUE(r.target.starts_with("/fapi/v1/positionSide/dual?") ||
                    r.target.starts_with("/fapi/v1/leverage?symbol=BTCUSDT&leverage=") ||
                    r.target.starts_with("/fapi/v1/openOrders?") ||
                    r.target.starts_with("/fapi/v2/positionRisk?"))
            << r.target;
        EXPECT_EQ(r.header("X-MBX-APIKEY"), kApiKey);  // the keys from the keyring
    }

    click(kSettingsButton);
    click(kConnectionsTab);
    EXPECT_TRUE(wait_until([&] { return contains(w.status_lines(), kAccepted); })) << w.status_lines();
    EXPECT_EQ(w.status_lines(), std::string(R"({")") + kConnectionId + R"(":")" + kAccepted + R"("})");

    // Off through the row's switch: the click ends frames after the one that took it, and that frame
    // disconnected the connection.
    EXPECT_TRUE(switch_ticked(w.screenshot()));
    click(kFirstConnectionSwitch);
    w.settle();
    EXPECT_FALSE(switch_ticked(w.screenshot()));
    const std::size_t at_switch_off = signed_requests(venue_);
    w.settle_for(2s);
    EXPECT_EQ(signed_requests(venue_), at_switch_off);

    // The client is gone: switching on again connects anew and checks the keys once more.
    click(kFirstConnectionSwitch);
    EXPECT_TRUE(wait_until([&] { return signed_requests(venue_) > at_switch_off; }));
    EXPECT_TRUE(wait_until([&] {
        const std::string text = log();
        return text.find(kAccepted) != text.rfind(kAccepted);
    })) << log();

    // The keys went to the venue as headers and signatures only, never to the log or the output.
    EXPECT_TRUE(w.terminal_running());
    for (const std::string& text : {log(), w.output()}) {
        EXPECT_FALSE(contains(text, kApiKey)) << text;
        EXPECT_FALSE(contains(text, kApiSecret)) << text;
    }
}

void ConnectWindowTest::expect_account_rows_follow(const AccountVenue& v) {
    ASSERT_TRUE(store_test_secret(account("api-key", connection_id_), kApiKey));
    ASSERT_TRUE(store_test_secret(account("api-secret", connection_id_), kApiSecret));
    v.set_account(v.resting_buy, v.short_position);
    ASSERT_TRUE(write_test_connection(folder_, v.endpoints_json, {v.exchange, connection_id_, "acc"}));
    session_ = std::make_unique<WindowSession>(folder_, std::vector<std::string>{"BTCUSDT", "0.1"});
    WindowSession& w = *session_;

    EXPECT_TRUE(wait_until([&] { return shows_own_buy(w.screenshot()); }));
    // Both lists were asked for within a second of the connect's first request.
    std::optional<std::chrono::steady_clock::time_point> connected, orders, positions;
    for (const RecordedRequest& r : v.requests()) {
        if (r.target.starts_with(v.key_check_path) && !connected) connected = r.arrived;
        if (r.target.starts_with(v.orders_path) && !orders) orders = r.arrived;
        if (r.target.starts_with(v.positions_path) && !positions) positions = r.arrived;
    }
    ASSERT_TRUE(connected && orders && positions);
    EXPECT_LT(*orders - *connected, 1s);
    EXPECT_LT(*positions - *connected, 1s);

    // The order goes at the venue: the next 30-second round takes it off the ladder.
    v.set_account("[]", "[]");
    EXPECT_TRUE(wait_until([&] { return !shows_own_buy(w.screenshot()); }, 40s));
    const std::string log = read_file(w.data_folder() / "dudovevo.log").value_or("");
    EXPECT_FALSE(contains(log, "orders ERROR")) << log;
    EXPECT_FALSE(contains(log, "positions ERROR")) << log;
}

TEST_F(ConnectWindowTest, BinanceOrdersReachTheLadderOnConnectAndFollowTheVenue) {
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    connection_id_ = "8";
    expect_account_rows_follow(AccountVenue{
        .exchange = "binance_usdm",
        .endpoints_json = venue_.endpoints_json(),
        .set_account = [&](std::string o, std::string p) { venue_.set_account(std::move(o), std::move(p)); },
        .requests = [&] { return venue_.rest_requests(); },
        .key_check_path = "/fapi/v1/positionSide/dual?",
        .orders_path = "/fapi/v1/openOrders?",
        .positions_path = "/fapi/v2/positionRisk?",
        .resting_buy = R"([{"orderId":501,"symbol":"BTCUSDT","side":"BUY","price":")" +
                       FakeBinanceVenue::btc_price(FakeBinanceVenue::kBtcFirstBid - 3) +
                       R"(","origQty":"0.010","executedQty":"0.004"}])",
        .short_position =
            R"([{"symbol":"BTCUSDT","positionAmt":"-0.500","entryPrice":"100.0","leverage":"20"}])",
    });
}

TEST_F(ConnectWindowTest, BybitOrdersReachTheLadderOnConnectAndFollowTheVenue) {
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    connection_id_ = "9";
    FakeBybitVenue bybit;
    expect_account_rows_follow(AccountVenue{
        .exchange = "bybit_linear",
        .endpoints_json = bybit.endpoints_json(),
        .set_account = [&](std::string o, std::string p) { bybit.set_account(std::move(o), std::move(p)); },
        .requests = [&] { return bybit.rest_requests(); },
        .key_check_path = "/v5/market/time",
        .orders_path = "/v5/order/realtime?",
        .positions_path = "/v5/position/list?",
        .resting_buy = R"([{"orderId":"b-501","symbol":"BTCUSDT","side":"Buy","orderType":"Limit",)"
                       R"("price":"99.7","qty":"0.010","cumExecQty":"0.004"}])",
        .short_position =
            R"([{"symbol":"BTCUSDT","side":"Sell","size":"0.5","avgPrice":"100.0","leverage":"20"}])",
    });
    // The window goes before the venue it talks to.
    session_.reset();
}

}  // namespace
}  // namespace dudovevo
