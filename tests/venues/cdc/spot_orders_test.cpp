/*
 * Checks the call builders, the open-order reader and the order operations of the Crypto.com spot
 * code. The builder and reader tests compare return values alone, with no request sent. The two
 * venue tests go through a client whose REST endpoint is redirected to a fake server: a canned
 * reply is queued, the operation runs, and both its outcome and the recorded request are compared.
 * Those requests are all judged by one shared helper, which opens the signed JSON envelope and
 * compares the parameters inside it.
 */
#include "venues/cdc/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/spot_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace spot_arms;

constexpr const char* kKey = "cdc-key";

class CdcSpotOrderTest : public SpotArmTest {
  protected:
    // The endpoint is redirected before the client is built, and both happen again for each test,
    // so no client state passes from one test to the next.
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::CdcRest});
        client_ = client_of("cdc_spot", kKey, "cdc-secret");
    }
    // The request's method and parameters inside the signed envelope.
    static void expect_envelope(const RecordedRequest& sent, const std::string& method,
                                const std::string& params) {
        EXPECT_EQ(sent.method, "POST");
        // The method name travels twice, in the path and inside the envelope, and both must agree.
        // For example, private/cancel-order is sent to /exchange/v1/private/cancel-order.
        EXPECT_EQ(sent.target, "/exchange/v1/" + method);
        auto envelope = parse_json(sent.body);
        // Guards the dereferences below. A failed ASSERT leaves this helper but not the calling
        // test, so a table loop still goes on to its next case.
        ASSERT_TRUE(envelope) << sent.body;
        EXPECT_EQ(json_text(json_member(*envelope, "method")), method);
        EXPECT_EQ(json_text(json_member(*envelope, "api_key")), kKey);
        // The signature only has to be present; its value is not compared here.
        EXPECT_FALSE(json_text(json_member(*envelope, "sig")).empty());
        const auto* sent_params = json_member(*envelope, "params");
        ASSERT_NE(sent_params, nullptr);
        // Parameters are written with sorted keys before comparing, so the order on the wire is
        // free but the expected strings must list their keys alphabetically.
        EXPECT_EQ(write_json_sorted(*sent_params), params);
    }
    std::unique_ptr<VenueClient> client_;
};

TEST_F(CdcSpotOrderTest, Builders) {
    // The method name sits in the path slot without a leading slash, since the exchange prefix is
    // added when the call is sent. The last field of the order picks the side: true gives BUY here
    // and false gives SELL below.
    EXPECT_EQ(cdc::spot_place_call({"BTC_USDT", "65000", "0.01", 1, true}),
              (SignedCall{"POST", "private/create-order", "",
                          R"({"instrument_name":"BTC_USDT","price":"65000","quantity":"0.01","side":"BUY",)"
                          R"("time_in_force":"GOOD_TILL_CANCEL","type":"LIMIT"})"}));
    EXPECT_EQ(cdc::spot_place_call({"BTC_USDT", "65000", "0.01", 1, false}).body,
              R"({"instrument_name":"BTC_USDT","price":"65000","quantity":"0.01","side":"SELL",)"
              R"("time_in_force":"GOOD_TILL_CANCEL","type":"LIMIT"})");
    // A market sell carries no price and no time_in_force, unlike the limit order above.
    EXPECT_EQ(
        cdc::spot_sell_call("BTC_USDT", "0.5"),
        (SignedCall{"POST", "private/create-order", "",
                    R"({"instrument_name":"BTC_USDT","quantity":"0.5","side":"SELL","type":"MARKET"})"}));
    EXPECT_EQ(cdc::spot_open_orders_call(), (SignedCall{"POST", "private/get-open-orders", "", ""}));
}

TEST_F(CdcSpotOrderTest, OpenOrderReader) {
    struct Case {
        const char* row;
        std::optional<std::string> expected;
    };
    // The fourth column is what is left to fill: 0.5 ordered less 0.2 done gives 0.3. Without
    // cumulative_quantity nothing counts as filled, so 2 stays 2. Ids, prices and quantities may
    // be JSON text or numbers. Rows that are not spot limit orders give nullopt and are not
    // errors. The closing 1 is the second argument handed to the reader.
    const Case cases[] = {
        {R"({"order_id":"6530219","instrument_name":"BTC_USDT","side":"BUY","order_type":"LIMIT",)"
         R"("limit_price":"65000","quantity":"0.5","cumulative_quantity":"0.2"})",
         "6530219 | BTC_USDT | BUY | 0.3 | 65000 | 1"},
        {R"({"order_id":7,"instrument_name":"ETH_USDT","side":"SELL","order_type":"LIMIT","limit_price":3000,)"
         R"("quantity":2})",
         "7 | ETH_USDT | SELL | 2 | 3000 | 1"},
        {R"({"order_id":"8","instrument_name":"BTCUSD-PERP","side":"BUY","order_type":"LIMIT"})",
         std::nullopt},
        {R"({"order_id":"9","instrument_name":"BTC_USDT","side":"BUY","order_type":"MARKET"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        expect_row(cdc::read_cdc_open_order(*parse_json(c.row), 1), c.expected);
    }
    // A spot limit row needs the exact upper-case type LIMIT and an underscore in the instrument
    // name; the two checks below each break one of these conditions.
    EXPECT_TRUE(
        cdc::is_cdc_limit_order_row(*parse_json(R"({"order_type":"LIMIT","instrument_name":"A_B"})")));
    EXPECT_FALSE(
        cdc::is_cdc_limit_order_row(*parse_json(R"({"order_type":"LIMIT","instrument_name":"AB"})")));
    EXPECT_FALSE(
        cdc::is_cdc_limit_order_row(*parse_json(R"({"order_type":"limit","instrument_name":"A_B"})")));
}

TEST_F(CdcSpotOrderTest, OperationsAgainstTheVenue) {
    struct Case {
        const char* name;
        OrderOp op;
        std::string reply;
        std::string method;
        std::string params;
        Outcome expected;
    };
    // A placed order hands back its order id, while a sell and a cancel report bare success even
    // though the sell reply also holds an id. A refusal comes under HTTP 200 with a nonzero code,
    // so the code has to decide the outcome and the status is only quoted in the error text.
    const Case cases[] = {
        {"place", OrderOp::Place, R"({"id":1,"code":0,"result":{"order_id":"6530219","client_oid":"c"}})",
         "private/create-order",
         R"({"instrument_name":"BTC_USDT","price":"65000","quantity":"0.01","side":"BUY",)"
         R"("time_in_force":"GOOD_TILL_CANCEL","type":"LIMIT"})",
         Outcome::success("6530219")},
        {"place refused", OrderOp::Place, R"({"id":1,"code":306,"message":"INSUFFICIENT_AVAILABLE_BALANCE"})",
         "private/create-order",
         R"({"instrument_name":"BTC_USDT","price":"65000","quantity":"0.01","side":"BUY",)"
         R"("time_in_force":"GOOD_TILL_CANCEL","type":"LIMIT"})",
         Outcome::failure("306: INSUFFICIENT_AVAILABLE_BALANCE (HTTP 200 OK)")},
        {"sell", OrderOp::Close, R"({"id":1,"code":0,"result":{"order_id":"6530220"}})",
         "private/create-order",
         R"({"instrument_name":"BTC_USDT","quantity":"0.01","side":"SELL","type":"MARKET"})",
         Outcome::success()},
        {"cancel", OrderOp::Cancel, R"({"id":1,"code":0})", "private/cancel-order",
         R"({"instrument_name":"BTC_USDT","order_id":"6530219"})", Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One set of inputs serves all the operations, and each takes what it needs: the order for
        // a place, symbol and quantity for a sell, symbol and order id for a cancel.
        expect_envelope(
            run_spot_op(*client_, c.op, {{"BTC_USDT", "65000", "0.01", 1, true}, "0.01", "6530219"},
                        json_reply(200, c.reply), c.expected),
            c.method, c.params);
    }
}

TEST_F(CdcSpotOrderTest, OpenOrdersAgainstTheVenue) {
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        std::vector<std::string> rows;
    };
    // The perpetual row is skipped while its neighbour is kept. A null data member reads as an
    // empty list, but a result with no data member at all is refused, so a changed reply shape
    // cannot pass for having no orders.
    const Case cases[] = {
        {"rows",
         R"({"id":1,"code":0,"result":{"data":[)"
         R"({"order_id":"1","instrument_name":"BTC_USDT","side":"SELL","order_type":"LIMIT","limit_price":"70000",)"
         R"("quantity":"0.1","cumulative_quantity":"0"},)"
         R"({"order_id":"2","instrument_name":"BTCUSD-PERP","side":"BUY","order_type":"LIMIT"}]}})",
         true,
         {"1 | BTC_USDT | SELL | 0.1 | 70000 | 3"}},
        {"none", R"({"id":1,"code":0,"result":{"data":[]}})", true, {}},
        {"null", R"({"id":1,"code":0,"result":{"data":null}})", true, {}},
        {"no data", R"({"id":1,"code":0,"result":{}})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.push_response(json_reply(200, c.reply));
        // The server's record grows over the whole loop, so this mark limits the check below to
        // the request of the current case.
        const std::size_t before = server_.requests().size();
        const auto list = spot_orders(*client_, 3);
        if (c.ok) {
            ASSERT_TRUE(list) << list.error().text;
            expect_rows(list->rows, c.rows);
        } else {
            expect_refusal(list, "непонятный ответ");
        }
        // The builder leaves the body empty, and it must still reach the venue as an empty params
        // object.
        expect_envelope(only_request_since(before), "private/get-open-orders", "{}");
    }
}

}  // namespace
}  // namespace dudovevo
