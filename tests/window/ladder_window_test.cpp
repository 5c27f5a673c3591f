#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "shell/theme.hpp"
#include "window/fake_binance_venue.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path make_test_folder() {
    std::string pattern = (fs::temp_directory_path() / "dudovevo-ladder-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return fs::path(pattern);
}

class LadderWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_test_folder(); }
    void TearDown() override {
        session_.reset();
        // A failed run keeps its pictures, the terminal's output and its data folder to look at.
        if (HasFailure()) {
            std::cerr << "ladder window test files kept in " << folder_ << "\n";
        } else {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }

    WindowSession& start(std::vector<std::string> args) {
        const fs::path data = folder_ / "home" / ".local" / "share" / "Kestrix Dudovevo";
        fs::create_directories(data);
        EXPECT_TRUE(write_file_atomic(data / "endpoints.json", venue_.endpoints_json()));
        EXPECT_TRUE(write_file_atomic(
            data / "connections.json",
            R"([{"autoconnect":true,"color":[61,186,128],"exchange":"binance_usdm","id":1,"name":"bn",)"
            R"("proxy_on":false,"save_keys":false,"view_only":true}])"));
        session_ = std::make_unique<WindowSession>(folder_, std::move(args));
        return *session_;
    }

    void save(const std::string& name) {
        std::error_code ec;
        fs::copy_file(folder_ / "screenshot.png", folder_ / (name + ".png"),
                      fs::copy_options::overwrite_existing, ec);
    }

    FakeBinanceVenue venue_;
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

using Rgb = std::array<std::uint8_t, 3>;

Rgb theme_rgb(std::string_view key) {
    const Rgba c = theme_colour(default_theme(), key);
    return {c.r, c.g, c.b};
}

// Where the window puts the first of the two columns: the central area right of the side panel,
// split in two, under the 32-px header.
constexpr int kBodyTop = 36 + 32;
constexpr int kBodyBottom = 900 - 28;
constexpr int kBodyCentre = (kBodyTop + kBodyBottom) / 2;
constexpr int kRow = 17;
constexpr int kOrderCellX = 640;  // inside the first column's order cell, right of the prices
constexpr int kPriceCellX = 585;

// The top of the first row at x painted in the colour, if any.
std::optional<int> row_top(const Picture& p, int x, const Rgb& colour) {
    for (int y = kBodyTop; y < kBodyBottom; ++y) {
        if (p.at(x, y) == colour) return y;
    }
    return std::nullopt;
}

TEST_F(LadderWindowTest, ALiveLadderCentresScrollsFollowsAndTakesClicks) {
    WindowSession& s = start({"BTCUSDT", "0.1"});
    const Rgb best_bid = theme_rgb("best_bid");
    const Rgb best_ask = theme_rgb("best_ask");

    // Waits until the best bid's row stands where `ok` wants it; the feed and the frames run on
    // their own, so each check looks at new pictures until a deadline.
    const auto bid_row = [&](const char* what, const std::function<bool(int)>& ok) {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        std::optional<int> y;
        while (std::chrono::steady_clock::now() < deadline) {
            y = row_top(s.screenshot(), kOrderCellX, best_bid);
            if (y && ok(*y)) return *y;
        }
        save(std::string("failed-") + what);
        ADD_FAILURE() << what << ": best bid row at " << (y ? std::to_string(*y) : std::string("none"));
        return y.value_or(-1000);
    };

    // Centred on the market: the best ask directly above the best bid, both about mid-body.
    const int centred = bid_row("centred", [](int y) { return std::abs(y - kBodyCentre) <= kRow; });
    {
        const Picture p = s.screenshot();
        save("centred");
        EXPECT_EQ(row_top(p, kOrderCellX, best_ask), centred - kRow);
        // The header strip in the connection's colour, and the second column waiting for a coin.
        EXPECT_EQ(p.at(400, 37), (Rgb{61, 186, 128}));
        int lit = 0;
        for (int y = kBodyCentre - 12; y < kBodyCentre + 12; ++y) {
            for (int x = 800; x < 960; ++x) lit += p.at(x, y) != theme_rgb("bg") ? 1 : 0;
        }
        EXPECT_GT(lit, 100) << "no text in the empty column";
    }

    // Two rows of climb stay inside the follow margin: the rows keep their place.
    venue_.release(2);
    bid_row("two rows up", [&](int y) { return y == centred - 2 * kRow; });
    // The third re-centres the ladder.
    venue_.release(5);
    bid_row("re-centred", [&](int y) { return std::abs(y - centred) <= kRow; });
    const int after_centre = bid_row("re-centred", [](int) { return true; });

    // One wheel notch up shows three rows of higher prices and stops the following.
    s.wheel(560, 300, 1);
    const int scrolled = bid_row("scrolled", [&](int y) { return y == after_centre + 3 * kRow; });
    save("scrolled");
    venue_.release(10);  // five more rows up: the ladder stays where the wheel left it
    bid_row("not following", [&](int y) { return y == scrolled - 5 * kRow; });

    // A left click four rows above the best bid buys there, a right click sells; the window only
    // says what it would send yet.
    const std::string row_price = FakeBinanceVenue::btc_price(FakeBinanceVenue::kBtcFirstBid + 10 + 4);
    s.click(kPriceCellX, scrolled - 5 * kRow - 4 * kRow + kRow / 2);
    s.click(kPriceCellX, scrolled - 5 * kRow - 4 * kRow + kRow / 2, 3);
    const fs::path log = session_->data_folder() / "dudovevo.log";
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        text = read_file(log).value_or("");
        if (text.find("SELL_OPEN") != std::string::npos) break;
        s.settle();
    }
    EXPECT_NE(text.find("BTCUSDT: BUY_OPEN " + row_price + " x 0.001"), std::string::npos) << text;
    EXPECT_NE(text.find("BTCUSDT: SELL_OPEN " + row_price + " x 0.001"), std::string::npos) << text;
    EXPECT_LT(text.find("BUY_OPEN"), text.find("SELL_OPEN"));
}

}  // namespace
}  // namespace dudovevo
