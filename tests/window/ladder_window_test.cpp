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

#include "core/endpoints.hpp"
#include "core/file_io.hpp"
#include "shell/theme.hpp"
#include "support/fake_http_server.hpp"
#include "support/streaming_ws_server.hpp"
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

std::string price_text(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

// A Binance USD-M venue on this machine: a book of 0.1 steps around 100.0 / 100.1, and per released
// frame one step up: the bid takes the old best ask's price, so the market climbs a row each time.
class FakeBinance {
  public:
    static constexpr int kFirstBid = 1000;  // tenths
    static constexpr int kLevels = 60;

    FakeBinance()
        : ws_(
              [](std::string_view target) -> FrameSource {
                  if (target.find("@depth") != std::string_view::npos) return depth_frame;
                  if (target.find("@aggTrade") != std::string_view::npos) return trade_frame;
                  return {};
              },
              true) {
        http_.set_handler([](const RecordedRequest& r) {
            if (r.target.starts_with("/fapi/v1/depth")) return FakeResponse{.body = snapshot()};
            return FakeResponse{.status = 404, .body = "{}"};
        });
    }

    // endpoints.json for the terminal's data folder.
    std::string endpoints_json() const {
        return std::string(R"({")") + std::string(endpoint_row(Endpoint::BinanceUsdmRest).base) +
               R"(":"http://127.0.0.1:)" + std::to_string(http_.port()) + R"(",")" +
               std::string(endpoint_row(Endpoint::BinanceUsdmStream).base) + R"(":"ws://127.0.0.1:)" +
               std::to_string(ws_.port()) + R"("})";
    }

    void release(std::size_t frames) { ws_.release(frames); }

  private:
    static std::string snapshot() {
        std::string bids, asks;
        for (int i = 0; i < kLevels; ++i) {
            bids += std::string(i ? "," : "") + "[\"" + price_text(kFirstBid - i) + "\",\"" +
                    std::to_string(1 + i % 7) + "\"]";
            asks += std::string(i ? "," : "") + "[\"" + price_text(kFirstBid + 1 + i) + "\",\"" +
                    std::to_string(1 + i % 5) + "\"]";
        }
        return R"({"lastUpdateId":7,"bids":[)" + bids + R"(],"asks":[)" + asks + "]}";
    }

    static std::optional<std::string> depth_frame(std::size_t k) {
        const int bid = kFirstBid + 1 + static_cast<int>(k);
        const std::string u = std::to_string(9 + 2 * k);
        return R"({"data":{"e":"depthUpdate","U":)" + std::to_string(8 + 2 * k) + R"(,"u":)" + u +
               R"(,"pu":)" + std::to_string(7 + 2 * k) + R"(,"b":[[")" + price_text(bid) +
               R"(","4"]],"a":[[")" + price_text(bid) + R"(","0"]]}})";
    }

    static std::optional<std::string> trade_frame(std::size_t k) {
        const int price = kFirstBid + 1 + static_cast<int>(k);
        return R"({"data":{"e":"aggTrade","E":1,"T":1,"p":")" + price_text(price) + R"(","q":"0.5","m":)" +
               (k % 2 ? "true" : "false") + "}}";
    }

    FakeHttpServer http_;
    StreamingWsServer ws_;
};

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

    FakeBinance venue_;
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
    const std::string row_price = price_text(FakeBinance::kFirstBid + 10 + 4);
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
    EXPECT_NE(text.find("BTCUSDT: BUY_OPEN " + row_price + " x 1"), std::string::npos) << text;
    EXPECT_NE(text.find("BTCUSDT: SELL_OPEN " + row_price + " x 1"), std::string::npos) << text;
    EXPECT_LT(text.find("BUY_OPEN"), text.find("SELL_OPEN"));
}

}  // namespace
}  // namespace dudovevo
