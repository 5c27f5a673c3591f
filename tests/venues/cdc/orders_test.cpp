/*
 * Tests cdc orders at two levels. The builders and the reply reader are checked directly, by the
 * calls they make and the ids they return. Then whole operations run through a VenueClient against
 * a local fake server, which shows the signed envelope that was really sent. Quantities depend on
 * the contract specs held in the client's caches, so those have to be set before an order can be
 * built.
 */
#include "venues/cdc/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/value.hpp>
#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

constexpr const char* kKey = "cdc-key";
constexpr const char* kSecret = "cdc-secret";

// Each test gets a new client, already pointed at the fake server and knowing one contract.
class CdcOrderTest : public OrderArmTest {
  protected:
    void SetUp() override {
        OrderArmTest::SetUp();
        point_at_fake({Endpoint::CdcRest});
        client_ = client_of("cdc_perp", kKey, kSecret);
        // The 4 is the number of decimals that quantities of this contract are written with, so
        // "0.01" goes out as "0.0100". No other symbol has a spec.
        client_->caches().set_contract_specs({{"BTCUSD-PERP", {1.0, 4}}});
    }
    std::unique_ptr<VenueClient> client_;
};

TEST_F(CdcOrderTest, BuildersWriteSortedBodies) {
    expect_call(cdc::place_limit_call(*client_, {"BTCUSD-PERP", "65000.5", "0.0123", 5, true}),
                {"POST", "private/create-order", "",
                 R"({"instrument_name":"BTCUSD-PERP","price":"65000.5","quantity":"0.0123","side":"BUY",)"
                 R"("time_in_force":"GOOD_TILL_CANCEL","type":"LIMIT"})"});
    // ETHUSD-PERP has no spec, yet the cache isn't empty, so the order is built all the same, with
    // eight decimals: "0.5" becomes "0.50000000".
    expect_call(cdc::place_limit_call(*client_, {"ETHUSD-PERP", "3000", "0.5", 5, false}),
                {"POST", "private/create-order", "",
                 R"({"instrument_name":"ETHUSD-PERP","price":"3000","quantity":"0.50000000","side":"SELL",)"
                 R"("time_in_force":"GOOD_TILL_CANCEL","type":"LIMIT"})"});
    expect_call(
        cdc::close_position_call("BTCUSD-PERP"),
        {"POST", "private/close-position", "", R"({"instrument_name":"BTCUSD-PERP","type":"MARKET"})"});
    // The symbol may carry a slash inside a body.
    expect_call(
        cdc::cancel_order_call("BTC/USD", "5755600"),
        {"POST", "private/cancel-order", "", R"({"instrument_name":"BTC/USD","order_id":"5755600"})"});
}

TEST_F(CdcOrderTest, BuildersRefuseBeforeSending) {
    expect_refusal(cdc::place_limit_call(*client_, {"BTCUSD-PERP", "1", "0", 1, true}),
                   "размер должен быть > 0");
    // This client has had no specs set at all. That is refused with a request to try again in a
    // second, unlike a single unknown symbol in a filled cache.
    auto fresh = client_of("cdc_perp", kKey, kSecret);
    expect_refusal(cdc::place_limit_call(*fresh, {"BTCUSD-PERP", "1", "1", 1, true}),
                   "контракты ещё не загружены, повтори через секунду");
}

TEST_F(CdcOrderTest, ReaderTakesTheOrderId) {
    // The id may come as text or as a number and is returned as text either way; an empty or
    // missing one gives nullopt.
    EXPECT_EQ(cdc::read_place_reply(*parse_json(R"({"order_id":"19848525"})")), "19848525");
    EXPECT_EQ(cdc::read_place_reply(*parse_json(R"({"order_id":19848525})")), "19848525");
    EXPECT_EQ(cdc::read_place_reply(*parse_json(R"({"order_id":""})")), std::nullopt);
    EXPECT_EQ(cdc::read_place_reply(*parse_json(R"({})")), std::nullopt);
}

TEST_F(CdcOrderTest, OperationsAgainstTheVenue) {
    struct Case {
        const char* name;
        std::string reply;
        OrderOp op;
        std::string method;  // the member of the signed envelope
        std::string params;
        Outcome expected;
    };
    const std::string place_params =
        R"({"instrument_name":"BTCUSD-PERP","price":"65000","quantity":"0.0100","side":"BUY",)"
        R"("time_in_force":"GOOD_TILL_CANCEL","type":"LIMIT"})";
    // The code in the body decides, not the HTTP status: 306 is a failure though it came with 200
    // OK, and the status is added to its text. An order placed without an id in the reply is still
    // a success, and a cancel needs no result member.
    const Case cases[] = {
        {"placed", R"({"code":0,"id":1,"result":{"order_id":"1138210129647637539"}})", OrderOp::Place,
         "private/create-order", place_params, Outcome::success("1138210129647637539")},
        {"placed without an id", R"({"code":0,"id":1,"result":{}})", OrderOp::Place, "private/create-order",
         place_params, Outcome::success()},
        {"refused", R"({"code":306,"id":1,"message":"INSUFFICIENT_AVAILABLE_BALANCE"})", OrderOp::Place,
         "private/create-order", place_params,
         Outcome::failure("306: INSUFFICIENT_AVAILABLE_BALANCE (HTTP 200 OK)")},
        {"close", R"({"code":0,"id":1,"result":{}})", OrderOp::Close, "private/close-position",
         R"({"instrument_name":"BTCUSD-PERP","type":"MARKET"})", Outcome::success()},
        {"cancel", R"({"code":0,"id":1})", OrderOp::Cancel, "private/cancel-order",
         R"({"instrument_name":"BTCUSD-PERP","order_id":"77"})", Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One set of arguments serves every operation, and each takes what it needs. Closing sends
        // only the symbol, without size or side; cancelling uses the id "77"; the leverage of 3
        // appears in none of the expected params.
        const OpArgs args = {
            {"BTCUSD-PERP", "65000", "0.01", 3, true}, {"BTCUSD-PERP", "0.01", true}, 3, "77"};
        const auto sent = run_op(*client_, c.op, args, c.reply, c.expected);
        // Exactly one request per operation, so nothing is retried, even after a refusal; the
        // lines below also rely on sent[0] being there.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        // The method name travels twice, in the path and inside the envelope, and both must agree.
        EXPECT_EQ(sent[0].target, "/exchange/v1/" + c.method);
        auto envelope = parse_json(sent[0].body);
        ASSERT_TRUE(envelope) << sent[0].body;
        EXPECT_EQ(json_text(json_member(*envelope, "method")), c.method);
        EXPECT_EQ(json_text(json_member(*envelope, "api_key")), kKey);
        EXPECT_FALSE(json_text(json_member(*envelope, "sig")).empty());
        const auto* params = json_member(*envelope, "params");
        ASSERT_NE(params, nullptr);
        // Writing params back with sorted keys makes the comparison independent of the order in
        // which they were sent.
        EXPECT_EQ(write_json_sorted(*params), c.params);
    }
}

TEST_F(CdcOrderTest, LeverageSendsNothing) {
    // Setting leverage reports success without contacting the venue, so callers can treat this
    // venue like the others.
    EXPECT_TRUE(leverage(*client_, "BTCUSD-PERP", 10));
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace dudovevo
