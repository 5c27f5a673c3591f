/*
 * Checks that placing, closing, setting leverage and cancelling each end at the right path of the
 * right venue. One table row describes a venue: the reply it accepts and the last request expected
 * for each operation. The test installs a handler giving that reply, seeds the caches, then runs
 * the four operations in turn, taking a new request mark before each one. Request bodies are not
 * compared here; just the method, the target and the number of requests are.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "venues/dispatch/cancel_order.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/dispatch/set_leverage.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

// Each operation of a venue reaches that venue's own endpoint through the switch.
struct ArmRow {
    const char* venue_id;
    Endpoint role;
    // Given per row because the accepted form differs: the hyperliquid row uses a 0x hex string,
    // others plain text.
    const char* secret;
    // One body serves all four operations of the row, so it has to satisfy each of their reply
    // checks.
    const char* accepted;  // the venue's success reply, naming order 1
    // method and target of the last request of place, close, leverage and cancel
    const char* place;
    const char* close;
    const char* leverage;
    const char* cancel;
    // Hyperliquid needs 2, as it asks /info for prices before it posts the order.
    std::size_t close_requests = 1;
    // The xt row expects 2 requests for one leverage change, and just the last is compared by
    // target.
    std::size_t leverage_requests = 1;
};

// Targets are compared whole, query included, so phemex lists its parameters in the exact order
// sent. Where operations share a path, as all four do on hyperliquid and place and close do on xt,
// the row cannot tell them apart by target.
const ArmRow kRows[] = {
    {"hyperliquid", Endpoint::HyperliquidApi,
     "0x1000000000000000000000000000000000000000000000000000000000000000",
     R"({"status":"ok","response":{"type":"order","data":{"statuses":[{"resting":{"oid":1}}]}}})",
     "POST /exchange", "POST /exchange", "POST /exchange", "POST /exchange", 2, 1},
    {"phemex_usdt", Endpoint::PhemexRest, "c2VjcmV0", R"({"code":0,"data":{"orderID":"1"}})",
     "POST /g-orders", "POST /g-orders", "PUT /g-positions/leverage?leverageRr=5&symbol=BTC",
     "DELETE /g-orders/cancel?orderID=7&posSide=Merged&symbol=BTC"},
    {"blofin_usdt", Endpoint::BlofinRest, "secret", R"({"code":"0","data":[{"orderId":"1"}]})",
     "POST /api/v1/trade/order", "POST /api/v1/trade/close-position", "POST /api/v1/account/set-leverage",
     "POST /api/v1/trade/cancel-order"},
    {"xt_usdt", Endpoint::XtFuturesRest, "secret", R"({"returnCode":0,"result":"1"})",
     "POST /future/trade/v1/order/create", "POST /future/trade/v1/order/create",
     "POST /future/user/v1/position/adjust-leverage", "POST /future/trade/v1/order/cancel", 1, 2},
    {"bitunix_usdt", Endpoint::BitunixRest, "secret", R"({"code":0,"data":{"orderId":"1"}})",
     "POST /api/v1/futures/trade/place_order", "POST /api/v1/futures/trade/flash_close_position",
     "POST /api/v1/futures/account/change_leverage", "POST /api/v1/futures/trade/cancel_orders"},
    {"whitebit_usdt", Endpoint::WhitebitRest, "secret", R"({"orderId":1})",
     "POST /api/v4/order/collateral/limit", "POST /api/v4/order/collateral/market",
     "POST /api/v4/collateral-account/leverage", "POST /api/v4/order/cancel"},
};

class OrderArmsRoutingTest : public OrderArmTest {
  protected:
    // What the requests since `before` were, and the last one as "METHOD target".
    std::string last_since(std::size_t before, std::size_t count) const {
        // This is the complete record since the server started, hence the comparison with before +
        // count.
        const auto requests = server_.requests();
        EXPECT_EQ(requests.size(), before + count);
        // The count check above does not stop the function. Without this return, back() would
        // yield a request of an earlier operation, or be called on an empty list.
        if (requests.size() <= before) return "";
        return requests.back().method + " " + requests.back().target;
    }
};

// The four operations share one client and run in a fixed order, but each is judged just by the
// requests made after its own mark.
TEST_F(OrderArmsRoutingTest, EveryOperationOfEachVenue) {
    for (const ArmRow& row : kRows) {
        SCOPED_TRACE(row.venue_id);
        const std::string accepted = row.accepted;
        // The reply is captured by value because the handler stays in the server after this pass
        // of the loop, when the local string is gone.
        server_.set_handler([accepted](const RecordedRequest& r) {
            // The mid prices a Hyperliquid close asks for first.
            if (r.target == "/info") return json_reply(200, R"({"BTC":"100"})");
            return json_reply(200, accepted);
        });
        auto client = connect(row.venue_id, row.role, row.secret);
        // Every row gets the same three seeds, so the table needs no setup per venue. No positions
        // are read in this test, so sizes and position ids that such a read would store have to be
        // put in by hand.
        client->caches().set_hl_coins({{"BTC", {0, 3}}});
        client->caches().set_side_sizes({{"BTC", SideSizes{1, 1}}});
        client->caches().set_position_ids({{"BTC", "9"}});

        std::size_t before = sent();
        const auto placed = await(place_limit_order(*client, {"BTC", "100", "1", 5, true}));
        // Must stop here on failure, since the next line dereferences the result.
        ASSERT_TRUE(placed) << placed.error().text;
        // The id is expected as text, although some replies carry it as a number, such as
        // "orderId":1 from whitebit.
        EXPECT_EQ(*placed, std::optional<std::string>("1"));
        EXPECT_EQ(last_since(before, 1), row.place);

        // A new mark per operation keeps the earlier requests out of the count.
        before = sent();
        const auto closed = await(close_position(*client, {"BTC", "1", true}));
        ASSERT_TRUE(closed) << closed.error().text;
        EXPECT_EQ(last_since(before, row.close_requests), row.close);

        before = sent();
        const auto leverage = await(set_leverage(*client, "BTC", 5));
        ASSERT_TRUE(leverage) << leverage.error().text;
        EXPECT_EQ(last_since(before, row.leverage_requests), row.leverage);

        before = sent();
        // The order id is 7, not the 1 named in the replies, so the phemex target orderID=7 proves
        // that the argument is what gets sent.
        const auto cancelled = await(cancel_order(*client, "BTC", "7"));
        ASSERT_TRUE(cancelled) << cancelled.error().text;
        EXPECT_EQ(last_since(before, 1), row.cancel);
        clear_endpoint_overrides();
    }
}

}  // namespace
}  // namespace dudovevo
