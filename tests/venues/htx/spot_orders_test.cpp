/*
 * Checks how HTX spot orders are built as calls, how replies become order ids and open-order rows,
 * and how a client finds its spot account before trading. The first tests give the builders and
 * readers literal values, with no network. The fixture tests run the same operations through a
 * client against a fake server, so each reply is queued before the request that takes it. The
 * account id found by the first operation is kept in pairs_, and later ones put it in their body
 * or query without asking again.
 */
#include "venues/htx/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "venues/json_of.hpp"
#include "venues/spot_arm_runs.hpp"
#include "venues/spot_rows_expect.hpp"

namespace dudovevo {
namespace {

// Keys stand in alphabetical order and the numbers are quoted strings. The same text is expected
// from the builder and in the request that reaches the server.
const std::string kPlaceBody =
    R"({"account-id":"42","amount":"0.01","price":"65000","symbol":"btcusdt","type":"buy-limit"})";
// A market sell has no price member; side and kind share the single type value.
const std::string kSellBody = R"({"account-id":"42","amount":"0.5","symbol":"btcusdt","type":"sell-market"})";
// The margin account comes first on purpose: taking the first element would give 7, while choosing
// by type gives 42.
const std::string kAccounts = R"({"status":"ok","data":[{"id":7,"type":"margin"},{"id":42,"type":"spot"}]})";

TEST(HtxSpotCalls, SortedBodiesOfTheAccount) {
    // The last field picks the side: true gives buy-limit here, false gives sell-limit below. The
    // 1 before it leaves no trace in the body.
    expect_call(htx::spot_place_call("42", {"btcusdt", "65000", "0.01", 1, true}),
                {"POST", "/v1/order/orders/place", "", kPlaceBody});
    expect_call(
        htx::spot_place_call("42", {"ethusdt", "3000", "1", 1, false}),
        {"POST", "/v1/order/orders/place", "",
         R"({"account-id":"42","amount":"1","price":"3000","symbol":"ethusdt","type":"sell-limit"})"});
    expect_call(htx::spot_market_sell_call("42", "btcusdt", "0.5"),
                {"POST", "/v1/order/orders/place", "", kSellBody});
    expect_call(htx::spot_cancel_call("59378"), {"POST", "/v1/order/orders/59378/submitcancel", "", "{}"});
    expect_call(htx::spot_open_orders_call("42"),
                {"GET", "/v1/order/openOrders", "account-id=42&size=500", ""});
    // The order id becomes a path segment, so an id with a slash is refused instead of changing
    // which path is called.
    expect_refusal(htx::spot_cancel_call("59/378"), "недопустимое значение: 59/378");
}

TEST(HtxSpotReplies, TheDataIsTheIdAndTypesTellTheRows) {
    // The id may come as a JSON string or a number and is returned as text either way; null yields
    // no id.
    EXPECT_EQ(htx::read_spot_place_reply(json_of(R"("356501383558845")")), "356501383558845");
    EXPECT_EQ(htx::read_spot_place_reply(json_of("356501383558845")), "356501383558845");
    EXPECT_EQ(htx::read_spot_place_reply(json_of("null")), std::nullopt);
    // The size of a row is what remains: 0.5 ordered less 0.1 filled gives 0.4, and an absent
    // filled-amount counts as zero. Stop-limit orders are kept, while the limit-maker, the market
    // order and the type without a side are dropped.
    expect_rows(
        htx::read_spot_open_orders(
            json_of(R"([{"id":1,"symbol":"btcusdt","type":"buy-limit","price":"60000","amount":"0.5",)"
                    R"("filled-amount":"0.1"},)"
                    R"({"id":2,"symbol":"btcusdt","type":"sell-limit","price":"70000","amount":"1"},)"
                    R"({"id":3,"symbol":"btcusdt","type":"buy-stop-limit","price":"50000","amount":"1"},)"
                    R"({"id":4,"symbol":"btcusdt","type":"buy-limit-maker","price":"1","amount":"1"},)"
                    R"({"id":5,"symbol":"btcusdt","type":"buy-market","amount":"1"},)"
                    R"({"id":6,"symbol":"btcusdt","type":"limit","amount":"1"}])"),
            3),
        {new_order_row(3, "1", "btcusdt", true, 60000, 0.4),
         new_order_row(3, "2", "btcusdt", false, 70000, 1),
         new_order_row(3, "3", "btcusdt", true, 50000, 1)});
    // A null list reads as no orders, but an object in place of the array is an error.
    expect_rows(htx::read_spot_open_orders(json_of("null"), 3), {});
    expect_list_error(htx::read_spot_open_orders(json_of(R"({"list":[]})"), 3), "непонятный ответ");
}

TEST(HtxSpotReplies, AFullPageIsMarkedCut) {
    std::string rows;
    // 500 rows equal the size asked for in the open-orders query, so more orders may exist beyond
    // this page.
    for (int i = 0; i < 500; ++i) {
        rows += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
                R"(,"symbol":"btcusdt","type":"buy-limit","price":"1","amount":"1"})";
    }
    const auto full = htx::read_spot_open_orders(json_of(("[" + rows + "]").c_str()), 3);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->rows.size(), 500u);
    EXPECT_TRUE(full->cut);
    // The single market order is filtered out, which shows that an empty result from a short page
    // is not marked as cut.
    const auto short_page = htx::read_spot_open_orders(json_of(R"([{"id":1,"type":"buy-market"}])"), 3);
    ASSERT_TRUE(short_page);
    EXPECT_TRUE(short_page->rows.empty());
    EXPECT_FALSE(short_page->cut);
}

class HtxSpotTest : public SpotArmTest {
  protected:
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::HtxSpotRest});
        client_ = client_of("htx_spot", "ht-key", "ht-secret");
    }
    // Counts by target prefix. The question mark is there because HTX carries its signing
    // parameters in the query, even when the call has none of its own.
    std::size_t account_requests() const {
        std::size_t n = 0;
        for (const auto& r : server_.requests()) n += r.target.starts_with("/v1/account/accounts?") ? 1 : 0;
        return n;
    }
    std::unique_ptr<VenueClient> client_;
};

TEST_F(HtxSpotTest, TheAccountIsAskedOnceThenEveryOperationUsesIt) {
    // Replies are taken in order: the account list answers the lookup, the next one answers the
    // order.
    server_.push_response(json_reply(200, kAccounts));
    server_.push_response(json_reply(200, R"({"status":"ok","data":"356501383558845"})"));
    auto first = spot_place(*client_, {"btcusdt", "65000", "0.01", 1, true});
    ASSERT_TRUE(first) << first.error().text;
    EXPECT_EQ(*first, (SpotPlaced{"356501383558845", "NEW"}));
    EXPECT_EQ(account_requests(), 1u);
    EXPECT_EQ(pairs_.htx_account_id(), "42");
    expect_sent(server_.requests()[0], {"GET", "/v1/account/accounts", "", ""});
    expect_sent(server_.requests()[1], {"POST", "/v1/order/orders/place", "", kPlaceBody});

    const SignedCall place{"POST", "/v1/order/orders/place", "", kPlaceBody};
    // Each row gives the reply, the request expected for it and the outcome. An HTTP 200 with an
    // error status still fails, its text joined from err-code, err-msg and the HTTP status. The
    // listed order shows 0.3 less 0.1, so 0.2.
    const std::vector<SpotRow> rows = {
        {"placed again", SpotOp::Place, R"({"status":"ok","data":"356501383558846"})", place,
         SpotOutcome::placed_as("356501383558846")},
        {"refused", SpotOp::Place,
         R"({"status":"error","err-code":"account-frozen-balance-insufficient-error","err-msg":"trade account balance is not enough"})",
         place,
         SpotOutcome::failure(
             "account-frozen-balance-insufficient-error: trade account balance is not enough (HTTP 200 OK)")},
        {"sell",
         SpotOp::Sell,
         R"({"status":"ok","data":"356501383558847"})",
         {"POST", "/v1/order/orders/place", "", kSellBody},
         SpotOutcome::done()},
        {"cancel",
         SpotOp::Cancel,
         R"({"status":"ok","data":"59378"})",
         {"POST", "/v1/order/orders/59378/submitcancel", "", "{}"},
         SpotOutcome::done()},
        {"open orders",
         SpotOp::Open,
         R"({"status":"ok","data":[{"id":9,"symbol":"btcusdt","type":"sell-limit","price":"70000",)"
         R"("amount":"0.3","filled-amount":"0.1"}]})",
         {"GET", "/v1/order/openOrders", "account-id=42&size=500", ""},
         SpotOutcome::listed({new_order_row(kConnection, "9", "btcusdt", false, 70000, 0.2)})},
    };
    run_rows(*client_, rows, {"btcusdt", "65000", "0.01", 1, true}, "59378");
    // Still one after six operations, so the kept id served every row.
    EXPECT_EQ(account_requests(), 1u);
}

TEST_F(HtxSpotTest, NoSpotAccountStopsBeforeTheOrder) {
    // One list has only a margin account, the other has an object where the array belongs; both
    // end in the same error.
    const char* lists[] = {R"({"status":"ok","data":[{"id":7,"type":"margin"}]})",
                           R"({"status":"ok","data":{}})"};
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        // The server keeps its requests across loop passes, so the check below needs the count
        // from before this pass.
        const std::size_t before = server_.requests().size();
        server_.push_response(json_reply(200, list));
        auto placed = spot_place(*client_, {"btcusdt", "65000", "0.01", 1, true});
        ASSERT_FALSE(placed);
        EXPECT_EQ(placed.error().text, "HTX: нет спотового счёта");
        // A second list is queued because a failed lookup keeps no id, and the next operation has
        // to ask again.
        server_.push_response(json_reply(200, list));
        auto listed = spot_open(*client_);
        ASSERT_FALSE(listed);
        EXPECT_EQ(listed.error().text, "HTX: нет спотового счёта");
        // Only the account lists went out, and nothing was kept.
        EXPECT_EQ(server_.requests().size(), before + 2);
        EXPECT_EQ(pairs_.htx_account_id(), "");
    }
}

}  // namespace
}  // namespace dudovevo
