#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "core/json.hpp"
#include "window/column_picture.hpp"
#include "window/fake_binance_venue.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LadderWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }
    void TearDown() override {
        session_.reset();
        finish_window_test_folder(folder_, HasFailure());
    }

    WindowSession& start(std::vector<std::string> args) {
        EXPECT_TRUE(write_test_connection(
            folder_, venue_.endpoints_json(),
            {.exchange = "binance_usdm", .id = "1", .name = "bn", .save_keys = false, .view_only = true}));
        session_ = std::make_unique<WindowSession>(folder_, std::move(args));
        return *session_;
    }

    void save(const std::string& name) {
        std::error_code ec;
        fs::copy_file(folder_ / "screenshot.png", folder_ / (name + ".png"),
                      fs::copy_options::overwrite_existing, ec);
    }

    void click(Point p) { session_->click(p.x, p.y); }

    FakeBinanceVenue venue_;
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

constexpr int kBodyCentre = (kBodyTop + kBodyBottom) / 2;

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
            y = first_row_in(s.screenshot(), kOrderCellX, best_bid);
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
        EXPECT_EQ(first_row_in(p, kOrderCellX, best_ask), centred - kRow);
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

    // A left click four rows above the best bid buys there, a right click sells; the view-only
    // connection refuses each with one line.
    s.click(kPriceCellX, scrolled - 5 * kRow - 4 * kRow + kRow / 2);
    s.click(kPriceCellX, scrolled - 5 * kRow - 4 * kRow + kRow / 2, 3);
    const fs::path log = session_->data_folder() / "dudovevo.log";
    const std::string refusal = "BTCUSDT: ордер не отправлен, \"bn\" только просмотр";
    const auto refusals = [&](const std::string& text) {
        std::size_t n = 0;
        for (auto at = text.find(refusal); at != std::string::npos; at = text.find(refusal, at + 1)) ++n;
        return n;
    };
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        text = read_file(log).value_or("");
        if (refusals(text) >= 2) break;
        s.settle();
    }
    EXPECT_EQ(refusals(text), 2u) << text;
}

// One column's state as the terminal wrote it beside the last screenshot.
struct ShownColumn {
    std::string symbol;
    std::uint64_t compression = 0;
    std::int64_t row_step_key = 0;
    double left = 0, right = 0;
};

std::vector<ShownColumn> shown_columns(const WindowSession& s) {
    std::vector<ShownColumn> out;
    auto doc = parse_json(s.columns_state());
    if (!doc || !doc->is_array()) return out;
    for (const auto& v : doc->as_array()) {
        out.push_back({json_text(json_member(v, "symbol")),
                       static_cast<std::uint64_t>(json_number(json_member(v, "compression"))),
                       static_cast<std::int64_t>(json_number(json_member(v, "row_step_key"))),
                       json_number(json_member(v, "left")), json_number(json_member(v, "right"))});
    }
    return out;
}

// Where the controls stand with four columns after the first divider was dragged; the header lays
// its widgets out from the column's left edge with a fixed font, so these stay put.
constexpr Point kColumnsMenu{147, 16};
constexpr Point kAddColumn{209, 40};
constexpr Point kFirstDivider{440, 500};
constexpr Point kFirstCompression{406, 53};
constexpr Point kPresetTen{401, 181};  // in the menu the compression button opens
constexpr Point kThirdTicker{750, 53};
constexpr Point kFirstLadderRow{420, 600};  // a price cell of the first column, outside the menu

TEST_F(LadderWindowTest, FourColumnsDividerTickerAndCompression) {
    WindowSession& s = start({"BTCUSDT", "0.1"});
    venue_.release(1);
    // Waits for the columns' state to satisfy `ok`, keeping a picture of each step.
    const auto columns = [&](const char* step,
                             const std::function<bool(const std::vector<ShownColumn>&)>& ok) {
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        std::vector<ShownColumn> shown;
        while (std::chrono::steady_clock::now() < deadline) {
            s.screenshot();
            shown = shown_columns(s);
            if (ok(shown)) break;
        }
        save(step);
        EXPECT_TRUE(ok(shown)) << step << ": " << s.columns_state();
        return shown;
    };
    const auto widths_are = [](std::vector<double> widths) {
        return [widths](const std::vector<ShownColumn>& shown) {
            if (shown.size() != widths.size()) return false;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                if (std::abs(shown[i].right - shown[i].left - widths[i]) > 0.5) return false;
            }
            return true;
        };
    };

    columns("two columns", widths_are({440, 440}));
    for (int i = 0; i < 2; ++i) {
        click(kColumnsMenu);
        click(kAddColumn);
    }
    auto shown = columns("four columns", widths_are({220, 220, 220, 220}));

    // 100 px to the right, but the right-hand column keeps its 160 px.
    s.drag(kFirstDivider.x, kFirstDivider.y, kFirstDivider.x + 100, kFirstDivider.y);
    shown = columns("divider dragged", widths_are({280, 160, 220, 220}));
    EXPECT_EQ(s.screenshot().at(500, 600), (Rgb{121, 121, 121})) << "the divider line at its new place";

    click(kFirstCompression);
    s.screenshot();
    save("menu open");
    click(kPresetTen);
    shown = columns("compression", [](const std::vector<ShownColumn>& c) {
        return c.size() == 4 && c[0].compression == 10 && c[0].row_step_key == 100'000'000;  // 10 x 0.1
    });

    // With the menu open, a click on a row only closes the menu; the next one buys there.
    const fs::path log = session_->data_folder() / "dudovevo.log";
    click(kFirstCompression);
    click(kFirstLadderRow);
    s.settle();
    const std::string refusal = "BTCUSDT: ордер не отправлен";  // the connection is view-only
    EXPECT_EQ(read_file(log).value_or("").find(refusal), std::string::npos);
    click(kFirstLadderRow);
    const auto logged_by = std::chrono::steady_clock::now() + 10s;
    while (read_file(log).value_or("").find(refusal) == std::string::npos &&
           std::chrono::steady_clock::now() < logged_by) {
        s.settle();
    }
    EXPECT_NE(read_file(log).value_or("").find(refusal), std::string::npos);

    click(kThirdTicker);
    s.screenshot();
    save("picker open");
    s.type("eth");
    s.key("Return");
    shown = columns("ticker", [](const std::vector<ShownColumn>& c) {
        return c.size() == 4 && c[2].symbol == "ETHUSDT";
    });
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].symbol, "BTCUSDT");
    EXPECT_EQ(shown[1].symbol, "");
    EXPECT_EQ(shown[2].compression, 1u);
    EXPECT_EQ(shown[2].row_step_key, 1'000'000);  // ETHUSDT's 0.01
    // The new market draws its own book: its best bid row is in the third column.
    venue_.release(2);
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    bool drawn = false;
    while (!drawn && std::chrono::steady_clock::now() < deadline) {
        drawn = first_row_in(s.screenshot(), 870, theme_rgb("best_bid")).has_value();
    }
    save("eth ladder");
    EXPECT_TRUE(drawn) << "no ETHUSDT book in the third column";
}

}  // namespace
}  // namespace dudovevo
