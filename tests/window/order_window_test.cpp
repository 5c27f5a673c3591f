#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ladder/ladder_model.hpp"
#include "window/column_picture.hpp"
#include "window/fake_binance_venue.hpp"
#include "window/window_keyring.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An id no other window test uses: the tests share one throw-away keyring.
constexpr const char* kConnectionId = "22";
constexpr const char* kAccepted = "Binance: ключи приняты, режим позиций односторонний";

constexpr int kPriceCellX = 585;
constexpr int kColumnLeft = 200;
constexpr int kColumnRight = 800;  // the second column stays empty

std::string account(const std::string& item) { return connection_secret_account(kConnectionId, item); }

// A price as a regular expression matches it.
std::string escaped(const std::string& price) { return std::regex_replace(price, std::regex("\\."), "\\."); }

Rgb rgb_of(std::uint32_t rgba) {
    return {static_cast<std::uint8_t>(rgba & 0xff), static_cast<std::uint8_t>(rgba >> 8 & 0xff),
            static_cast<std::uint8_t>(rgba >> 16 & 0xff)};
}

// The right-most x on the row's middle line painted in the colour, if any.
std::optional<int> last_x_in_row(const Picture& p, int row_top, const Rgb& colour) {
    std::optional<int> found;
    const int y = row_top + kRow / 2;
    for (int x = kColumnLeft; x < kColumnRight; ++x) {
        if (p.at(x, y) == colour) found = x;
    }
    return found;
}

class OrderWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }

    void TearDown() override {
        session_.reset();
        clear_connection_secrets(kConnectionId);
        finish_window_test_folder(folder_, HasFailure());
    }

    // Frames until `ok` holds or ten seconds have passed.
    bool wait_until(const std::function<bool()>& ok) { return session_->settle_until(ok); }

    std::string log() const { return session_->log(); }

    void save(const std::string& name) {
        std::error_code ec;
        fs::copy_file(folder_ / "screenshot.png", folder_ / (name + ".png"),
                      fs::copy_options::overwrite_existing, ec);
    }

    FakeBinanceVenue venue_;
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

TEST_F(OrderWindowTest, ClicksOnAConnectedBinanceLadderPlaceOrdersAtTheRowsPriceAndSide) {
    // The terminal reads keys under the real service name, so this needs the throw-away Secret Service
    // of scripts/with-secret-service; never the user's own keyring.
    if (std::getenv("DUDOVEVO_TEST_SECRET_SERVICE") == nullptr) {
        GTEST_SKIP() << "needs scripts/with-secret-service";
    }
    ASSERT_TRUE(store_test_secret(account("api-key"), "KEY-order-window"));
    ASSERT_TRUE(store_test_secret(account("api-secret"), "SECRET-order-window"));
    ASSERT_TRUE(
        write_test_connection(folder_, venue_.endpoints_json(), {"binance_usdm", kConnectionId, "bn"}));
    session_ = std::make_unique<WindowSession>(folder_, std::vector<std::string>{"BTCUSDT", "0.1"});
    WindowSession& w = *session_;
    ASSERT_TRUE(wait_until([&] { return log().find(kAccepted) != std::string::npos; })) << log();

    // The book stands still (no frame released): the best bid is the venue's first, 100.0.
    std::optional<int> bid_top;
    ASSERT_TRUE(wait_until([&] {
        bid_top = first_row_in(w.screenshot(), kOrderCellX, theme_rgb("best_bid"));
        return bid_top.has_value();
    })) << "no best bid drawn";
    const int row_top = *bid_top + 4 * kRow;  // four rows below the best bid
    const std::string row_price = FakeBinanceVenue::btc_price(FakeBinanceVenue::kBtcFirstBid - 4);

    w.click(kPriceCellX, row_top + kRow / 2);
    const std::regex placed("BTCUSDT BUY " + escaped(row_price) + " x ([0-9.]+): [0-9]+ ms \\(NEW\\)");
    std::smatch line;
    std::string text;
    EXPECT_TRUE(wait_until([&] {
        text = log();
        return std::regex_search(text, line, placed);
    })) << text;
    ASSERT_FALSE(line.empty()) << text;
    const std::string quantity = line[1];

    // Exactly one order at the venue, a GTC limit buy at the row's price.
    const std::vector<RecordedRequest> orders = venue_.rest_requests("POST", "/fapi/v1/order");
    ASSERT_EQ(orders.size(), 1u);
    const std::string sent =
        "/fapi/v1/order?symbol=BTCUSDT&side=BUY&type=LIMIT&timeInForce=GTC&price=" + row_price +
        "&quantity=" + quantity + "&";
    EXPECT_TRUE(orders[0].target.starts_with(sent)) << orders[0].target;

    // The row shows the own buy; its cancel cross sends the venue's id, which a row still pending
    // would not: so the placeholder has taken it.
    const Picture shown = w.screenshot();
    save("placed");
    EXPECT_TRUE(last_x_in_row(shown, row_top, rgb_of(kOwnBuyBox))) << "no own order box on the row";
    const std::optional<int> cross_x = last_x_in_row(shown, row_top, rgb_of(kCancelCross));
    ASSERT_TRUE(cross_x) << "no cancel cross on the row";
    w.click(*cross_x, row_top + kRow / 2);
    const std::string venue_id = std::to_string(FakeBinanceVenue::kFirstOrderId);
    EXPECT_TRUE(wait_until([&] { return !venue_.rest_requests("DELETE", "/fapi/v1/order").empty(); }));
    const std::vector<RecordedRequest> cancels = venue_.rest_requests("DELETE", "/fapi/v1/order");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_TRUE(cancels[0].target.starts_with("/fapi/v1/order?symbol=BTCUSDT&orderId=" + venue_id + "&"))
        << cancels[0].target;
    EXPECT_TRUE(wait_until([&] { return log().find("BTCUSDT cancel " + venue_id) != std::string::npos; }))
        << log();
    // The cross cancels; it places nothing.
    EXPECT_EQ(venue_.rest_requests("POST", "/fapi/v1/order").size(), 1u);

    // A right click four rows above the best ask, which stands a row above the best bid, sells there.
    const int sell_top = *bid_top - 5 * kRow;
    const std::string sell_price = FakeBinanceVenue::btc_price(FakeBinanceVenue::kBtcFirstBid + 5);
    w.click(kPriceCellX, sell_top + kRow / 2, 3);
    const std::regex sold("BTCUSDT SELL " + escaped(sell_price) + " x " + escaped(quantity) +
                          ": [0-9]+ ms \\(NEW\\)");
    EXPECT_TRUE(wait_until([&] {
        text = log();
        return std::regex_search(text, sold);
    })) << text;
    const std::vector<RecordedRequest> both = venue_.rest_requests("POST", "/fapi/v1/order");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(both[1].target.starts_with(
        "/fapi/v1/order?symbol=BTCUSDT&side=SELL&type=LIMIT&timeInForce=GTC&price=" + sell_price +
        "&quantity=" + quantity + "&"))
        << both[1].target;
}

}  // namespace
}  // namespace dudovevo
