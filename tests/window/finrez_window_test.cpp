/*
 * Runs the terminal against the local Binance venue and checks that F2 opens a window whose
 * figures come from signed income requests, and that a second F2 closes it. The test judges the
 * window by a badge colour in screenshots and the traffic by the requests the venue recorded. Keys
 * and connection must be stored before the session starts, since the terminal signs in with them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "window/fake_binance_venue.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;

// An id no other window test uses: the tests share one throw-away keyring.
constexpr const char* kConnectionId = "35";
// Must match the terminal's log text exactly; it is the sign that the keys were accepted.
constexpr const char* kAccepted = "Binance: ключи приняты, режим позиций односторонний";
constexpr Rgb kProfitBadge{140, 224, 140};

// Looks for an exact colour match, so one pixel of the pure colour is enough and a blended shade
// does not count.
bool shows(const Picture& p, Rgb colour) {
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y) == colour) return true;
        }
    }
    return false;
}

class FinrezWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }
    void TearDown() override {
        // The terminal is stopped first, while its folder, its secrets and the venue still exist.
        // After a skipped test the pointer is null and the reset does nothing.
        session_.reset();
        clear_connection_secrets(kConnectionId);
        finish_window_test_folder(folder_, HasFailure());
    }

    FakeBinanceVenue venue_;
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

TEST_F(FinrezWindowTest, F2OpensTheWindowWithTheConnectionsFiguresFromTheVenue) {
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    ASSERT_TRUE(store_test_secret(connection_secret_account(kConnectionId, "api-key"), "KEY-finrez-window"));
    ASSERT_TRUE(
        store_test_secret(connection_secret_account(kConnectionId, "api-secret"), "SECRET-finrez-window"));
    ASSERT_TRUE(
        write_test_connection(folder_, venue_.endpoints_json(), {"binance_usdm", kConnectionId, "bn"}));
    session_ = std::make_unique<WindowSession>(folder_, std::vector<std::string>{"BTCUSDT", "0.1"});
    WindowSession& w = *session_;
    ASSERT_TRUE(w.settle_until([&] { return w.log().find(kAccepted) != std::string::npos; })) << w.log();
    EXPECT_TRUE(venue_.rest_requests("GET", "/fapi/v1/income").empty());  // nothing while the window is shut

    w.move(600, 500);
    w.key("F2");
    ASSERT_TRUE(w.settle_until([&] { return shows(w.screenshot(), kProfitBadge); })) << w.log();
    keep_screenshot(folder_, "finrez-open.png", "finrez-whole-window.png");
    EXPECT_EQ(venue_.rest_requests("GET", "/fapi/v2/balance").size(), 1U);
    // The lookup ignores the query, so the signature has to be checked in each target.
    const auto income = venue_.rest_requests("GET", "/fapi/v1/income");
    ASSERT_EQ(income.size(), 3U);
    for (const RecordedRequest& r : income)
        EXPECT_NE(r.target.find("signature="), std::string::npos) << r.target;

    // F2 again closes it: the badge goes, and no new pass starts.
    w.key("F2");
    EXPECT_TRUE(w.settle_until([&] { return !shows(w.screenshot(), kProfitBadge); }));
    // Still the 3 requests of the first opening, counted only once the badge has gone.
    EXPECT_EQ(venue_.rest_requests("GET", "/fapi/v1/income").size(), 3U);
}

}  // namespace
}  // namespace dudovevo
