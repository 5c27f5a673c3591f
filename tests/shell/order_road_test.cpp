#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/endpoints.hpp"
#include "ladder/column_ui_result.hpp"
#include "market/order_intent.hpp"
#include "shell/column_housekeeping.hpp"
#include "shell/order_test_fixture.hpp"
#include "support/fake_http_server.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

// A frame's click on a Binance column, with the tasks the running program starts and the venue on
// loopback: the row is marked at once, the order goes out once, and the row takes the venue's id.
class OrderRoadTest : public OrderActionTest {
  protected:
    OrderRoadTest() {
        app_.trading.order_starters = default_order_starters(runtime_);
        EXPECT_TRUE(set_endpoint_overrides({{std::string(endpoint_row(Endpoint::BinanceUsdmRest).base),
                                             "http://127.0.0.1:" + std::to_string(server_.port())}}));
    }
    ~OrderRoadTest() override { clear_endpoint_overrides(); }

    // Frames until `ok` holds or five seconds have passed; the task runs on the runtime meanwhile.
    static bool wait_until(const std::function<bool()>& ok) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!ok() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        return ok();
    }

    FakeHttpServer server_;
};

TEST_F(OrderRoadTest, AClickPlacesOneLimitOrderAndTheRowTakesTheVenuesId) {
    server_.set_handler([](const RecordedRequest&) {
        return FakeResponse{.headers = {{"Content-Type", "application/json"}},
                            .body = R"({"orderId":4711,"symbol":"BTCUSDT","status":"NEW"})"};
    });
    app_.connections = {connection(1, "binance_usdm", "Главный")};
    connect(1, "binance_usdm");  // after the override: the client keeps the base it was made with
    app_.instruments->replace_venue_rows("binance_usdm", {instrument("binance_usdm", "BTCUSDT", "0.001")});
    LadderColumn& column = add_column(1, "binance_usdm", "BTCUSDT", "0.10");
    column.size_text = "0.012";

    std::vector<ColumnUiResult> results(1);
    results[0].place_order = {OrderIntent::BuyOpen, 100.5};
    apply_column_results(app_, results);

    // The placeholder is on the list when the frame's call returns.
    std::vector<OrderRow> rows = app_.orders->copy();
    ASSERT_EQ(rows.size(), 1u);
    const std::string placeholder = rows[0].order_id;
    EXPECT_TRUE(placeholder.starts_with("pending-")) << placeholder;
    EXPECT_EQ(rows[0].symbol, "BTCUSDT");
    EXPECT_EQ(rows[0].side, "BUY");
    EXPECT_EQ(rows[0].price, 100.5);
    EXPECT_EQ(rows[0].qty_text, "0.012");

    ASSERT_TRUE(wait_until([&] { return !logged().empty(); })) << "no line from the task";
    const std::vector<RecordedRequest> requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    const std::string order =
        "/fapi/v1/order?symbol=BTCUSDT&side=BUY&type=LIMIT&timeInForce=GTC&price=100.50&quantity=0.012&";
    EXPECT_TRUE(requests[0].target.starts_with(order)) << requests[0].target;
    EXPECT_EQ(requests[0].header("X-MBX-APIKEY"), "key");

    rows = app_.orders->copy();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].order_id, "4711");
    EXPECT_EQ(rows[0].price, 100.5);
    const std::vector<std::string> lines = logged();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(BTCUSDT BUY 100\.50 x 0\.012: [0-9]+ ms \(NEW\))")))
        << lines[0];
    EXPECT_TRUE(app_.refresh_requested->load());
}

}  // namespace
}  // namespace dudovevo
