/*
 * Drives one terminal window through the life of a web session: nothing pasted yet, pasted, used
 * for an order, then expired. Clicks and keys go in through WindowSession, and results are read
 * back from the pixels and column state of each screenshot, from the terminal's log, and from the
 * requests recorded by the fake venue. The blocks of the test build on one another, so their order
 * matters: the order needs the pasted session, and the marked row needs the price that was
 * clicked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "window/column_picture.hpp"
#include "window/fake_vornex_web.hpp"
#include "window/window_session.hpp"

namespace dudovevo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A click that misses its widget raises no error by itself; it shows only when a later wait runs
// out, so check these points first after a layout change.
constexpr Point kSettingsButton{48, 16};
constexpr Point kConnectionsTab{290, 83};
constexpr Point kEditFirstConnection{810, 139};
constexpr Point kCookieField{820, 412};
constexpr Point kCloseSettings{1079, 54};
// The c_token value is repeated in the checks on the order request and on the log, so all of them
// change together.
constexpr const char* kCookie = "c_token=TOK-window-1; d=DEV-window; user_id=U40; account_id=A40";

// Counts matches that do not overlap: "aa" is found twice in "aaaa". `part` must not be empty, or
// the search would never move forward.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class VornexWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = make_window_test_folder(); }

    void TearDown() override {
        // The terminal writes into the folder, so it has to end before the folder is removed.
        session_.reset();
        finish_window_test_folder(folder_, HasFailure());
    }

    bool wait_until(const std::function<bool()>& ok, std::chrono::milliseconds within = 10s) {
        return session_->settle_until(ok, within);
    }

    void save(const std::string& name) {
        std::error_code ec;
        fs::copy_file(folder_ / "screenshot.png", folder_ / (name + ".png"),
                      fs::copy_options::overwrite_existing, ec);
    }

    std::string log() const { return session_->log(); }

    // Declared before session_, so it is destroyed after it and the terminal does not outlive its
    // venue.
    FakeVornexWeb venue_;
    fs::path folder_;
    std::unique_ptr<WindowSession> session_;
};

TEST_F(VornexWindowTest, APastedSessionPlacesFromTheLadderPollsTheOrdersAndStopsWhenItExpires) {
    ASSERT_TRUE(write_test_connection(folder_, venue_.endpoints_json(),
                                      {.exchange = "vornex", .id = "40", .name = "vx", .save_keys = false}));
    session_ = std::make_unique<WindowSession>(folder_, std::vector<std::string>{"BTC-USDT", "0.1"});
    WindowSession& w = *session_;

    // Set inside the wait and used further down for the row to click; the ASSERT keeps an empty
    // value from getting that far.
    std::optional<int> bid_top;
    ASSERT_TRUE(wait_until([&] {
        bid_top = first_row_in(w.screenshot(), kOrderCellX, theme_rgb("best_bid"));
        return bid_top.has_value();
    })) << "no best bid drawn\n"
        << log();
    // Without a session nothing is polled.
    EXPECT_EQ(venue_.requests_of("/capi/v1/futures/order/open_orders"), 0u);

    // The site's session goes in through the settings window's field; Enter applies it.
    w.click(kSettingsButton);
    w.click(kConnectionsTab);
    w.click(kEditFirstConnection);
    w.click(kCookieField);
    // Typed text goes to the focused field, hence the click just before.
    w.type(kCookie);
    w.key("Return");
    EXPECT_TRUE(wait_until([&] { return log().find("session updated: ") != std::string::npos; })) << log();
    w.click(kCloseSettings);
    w.settle();

    // A click four rows below the best bid buys there through the web session.
    const int row_top = *bid_top + 4 * kRow;
    // One row down is one price step down, so four rows below the first bid is kFirstBid - 4.
    const std::string row_price = FakeVornexWeb::price(FakeVornexWeb::kFirstBid - 4);
    w.click(kPriceCellX, row_top + kRow / 2);
    // The dots of the price are escaped, as a bare dot in the pattern would match any character.
    const std::regex placed("BTC-USDT LONG " + std::regex_replace(row_price, std::regex("\\."), "\\.") +
                            " x [0-9.]+: [0-9]+ ms \\{\"code\":200");
    EXPECT_TRUE(wait_until([&] { return std::regex_search(log(), placed); })) << log();
    // Counted only after the log shows the reply, when the request has surely been recorded; one
    // click must give exactly one order.
    ASSERT_EQ(venue_.requests_of("/capi/v1/futures/order/create"), 1u);
    for (const RecordedRequest& r : venue_.requests()) {
        if (!r.target.starts_with("/capi/v1/futures/order/create")) continue;
        EXPECT_NE(r.target.find("&c_token=TOK-window-1&"), std::string::npos) << r.target;
        EXPECT_NE(r.body.find("BUY_OPEN"), std::string::npos) << r.body;
        EXPECT_NE(r.body.find(row_price), std::string::npos) << r.body;
    }

    // The venue lists the order now: the next poll, at most 1.5 s away, marks it on the ladder.
    venue_.set_open_orders(R"([{"orderId":"v-77","symbolId":"BTC-USDT","side":"BUY_OPEN","origQty":"3",)"
                           R"("price":")" +
                           row_price + R"("}])");
    const auto listed = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait_until(
        [&] {
            // columns_state() reads the file left by the last screenshot, so a new one is taken
            // for each try.
            w.screenshot();
            // The venue's quantity of 3 appears as 0.003 in the column state.
            return w.columns_state().find(R"({"id":"v-77","price":)" + row_price +
                                          R"(,"qty":"0.003","side":"BUY_OPEN"})") != std::string::npos;
        },
        3s))
        << w.columns_state();
    EXPECT_LT(std::chrono::steady_clock::now() - listed, 2s);
    EXPECT_TRUE(shows_own_buy(w.screenshot()));
    save("marked");

    // The session ends at the venue: said once, then no more polls until a new one is pasted.
    venue_.expire_session();
    EXPECT_TRUE(wait_until([&] { return log().find("СЕССИЯ ИСТЕКЛА") != std::string::npos; })) << log();
    w.settle();
    // Polls made before the expiry was noticed belong to these starting counts, so they are read
    // after the message and two more frames.
    const std::size_t orders_polls = venue_.requests_of("/capi/v1/futures/order/open_orders");
    const std::size_t position_polls = venue_.requests_of("/capi/v1/futures/order/position");
    // With order polls at most 1.5 s apart, 4 s would hold at least two of them if polling went
    // on.
    w.settle_for(4s);
    EXPECT_EQ(venue_.requests_of("/capi/v1/futures/order/open_orders"), orders_polls);
    EXPECT_EQ(venue_.requests_of("/capi/v1/futures/order/position"), position_polls);
    EXPECT_EQ(occurrences(log(), "СЕССИЯ ИСТЕКЛА"), 1u) << log();
    // The session text itself never reaches the log.
    EXPECT_EQ(log().find("TOK-window-1"), std::string::npos) << log();
    session_.reset();
}

}  // namespace
}  // namespace dudovevo
