#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/column_picture.hpp"
#include "window/fake_binance_venue.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An id no other window test uses: the tests share one throw-away keyring.
constexpr const char* kConnectionId = "21";
constexpr const char* kAccepted = "Binance: ключи приняты, режим позиций односторонний";

constexpr Point kOverFirstColumn{600, 500};
constexpr Point kOverBottomBar{700, 886};

std::string account(const std::string& item) { return connection_secret_account(kConnectionId, item); }

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class HotkeyWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }

    void TearDown() override {
        session_.reset();
        clear_connection_secrets(kConnectionId);
        finish_window_test_folder(folder_, HasFailure());
    }

    bool wait_until(const std::function<bool()>& ok) { return session_->settle_until(ok); }

    std::vector<RecordedRequest> order_requests() const {
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& r : venue_.rest_requests()) {
            if (r.method == "POST" && r.target.starts_with("/fapi/v1/order?")) out.push_back(r);
        }
        return out;
    }

    std::string log() const { return session_->log(); }

    FakeBinanceVenue venue_;
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

TEST_F(HotkeyWindowTest, QOverAColumnBuysThereOnceAndOffTheColumnsNothing) {
    // The terminal reads keys under the real service name, so this needs the throw-away Secret Service
    // of scripts/with-secret-service; never the user's own keyring.
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    ASSERT_TRUE(store_test_secret(account("api-key"), "KEY-hotkey-window"));
    ASSERT_TRUE(store_test_secret(account("api-secret"), "SECRET-hotkey-window"));
    ASSERT_TRUE(
        write_test_connection(folder_, venue_.endpoints_json(), {"binance_usdm", kConnectionId, "bn"}));
    session_ = std::make_unique<WindowSession>(folder_, std::vector<std::string>{"BTCUSDT", "0.1"});
    WindowSession& w = *session_;

    ASSERT_TRUE(wait_until([&] { return contains(log(), kAccepted); })) << log();
    // The book is drawn: its best bid row is in the first column.
    ASSERT_TRUE(wait_until(
        [&] { return first_row_in(w.screenshot(), kOrderCellX, theme_rgb("best_bid")).has_value(); }));

    w.move(kOverFirstColumn.x, kOverFirstColumn.y);
    w.key("q");
    ASSERT_TRUE(wait_until([&] { return contains(log(), "BTCUSDT BUY 100.4 x "); })) << log();
    // A few more frames: a held key's repeats place nothing more.
    for (int i = 0; i < 5; ++i) w.settle();
    const std::vector<RecordedRequest> placed = order_requests();
    ASSERT_EQ(placed.size(), 1u);
    // The best ask 100.1 plus 0.2 %, rounded up to the 0.1 step.
    EXPECT_TRUE(placed[0].target.starts_with(
        "/fapi/v1/order?symbol=BTCUSDT&side=BUY&type=LIMIT&timeInForce=GTC&price=100.4&quantity="))
        << placed[0].target;
    EXPECT_TRUE(contains(log(), "(NEW)")) << log();

    w.move(kOverBottomBar.x, kOverBottomBar.y);
    w.key("q");
    EXPECT_TRUE(wait_until([&] { return contains(log(), "Купить по рынку: наведи мышь на колонку"); }))
        << log();
    for (int i = 0; i < 5; ++i) w.settle();
    EXPECT_EQ(order_requests().size(), 1u);
    EXPECT_TRUE(w.terminal_running());
}

}  // namespace
}  // namespace dudovevo
