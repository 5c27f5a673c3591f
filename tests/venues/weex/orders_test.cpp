/*
 * Covers Weex orders in three stages: building the request, reading the reply, and running the
 * whole operation against a fake venue. The fixture points the REST endpoint at that fake and
 * gives the client contract specs, without which no limit order can be built. Request bodies are
 * compared as text, so key order and number format count. The cached side sizes decide whether a
 * limit order opens a position or reduces one.
 */
#include "venues/weex/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/value.hpp>
#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

// Holds a client that is ready to place BTCUSDT orders; tests that need missing specs or a new id
// sequence make their own.
class WeexOrderTest : public OrderArmTest {
  protected:
    void SetUp() override {
        OrderArmTest::SetUp();
        point_at_fake({Endpoint::WeexRest});
        client_ = client_with(VenueId::WeexUsdt, {"weex-key", "weex-secret", "weex-pass"});
        // The 4 is the number of decimals in a quantity, which is why 0.01 is sent as 0.0100.
        client_->caches().set_contract_specs({{"BTCUSDT", {1.0, 4}}});
    }
    std::unique_ptr<VenueClient> client_;
};

// Builds the expected body of a limit order. The keys stand in alphabetical order, and the price,
// quantity and symbol are fixed, so callers must order 0.01 BTCUSDT at 65000.
std::string place_body(std::string_view side, std::string_view position_side, std::string_view client_id) {
    return R"({"newClientOrderId":")" + std::string(client_id) + R"(","positionSide":")" +
           std::string(position_side) + R"(","price":"65000","quantity":"0.0100","side":")" +
           std::string(side) + R"(","symbol":"BTCUSDT","timeInForce":"GTC","type":"LIMIT"})";
}

TEST_F(WeexOrderTest, BuildersWriteTheRequests) {
    const std::string id = "0000018bcfe568009e3779b97f4a7c15";
    // The client order id is vn followed by the first 30 characters of the id: the final 15 is cut
    // off to stay at 32 characters.
    const std::string client_id = "vn0000018bcfe568009e3779b97f4a7c";
    ASSERT_EQ(client_id.size(), 32u);
    // No position: a buy opens a long, a sell a short.
    expect_call(weex::place_limit_call(*client_, {"BTCUSDT", "65000", "0.01", 5, true}, id),
                {"POST", "/capi/v3/order", "", place_body("BUY", "LONG", client_id)});
    expect_call(weex::place_limit_call(*client_, {"BTCUSDT", "65000", "0.01", 5, false}, id),
                {"POST", "/capi/v3/order", "", place_body("SELL", "SHORT", client_id)});
    // An open opposite position is reduced first.
    client_->caches().set_side_sizes({{"BTCUSDT", {0.5, 0.2}}});
    // The position side now names the position being reduced, so a buy goes with SHORT and a sell
    // with LONG. The order of 0.01 is smaller than either open size, 0.5 or 0.2.
    expect_call(weex::place_limit_call(*client_, {"BTCUSDT", "65000", "0.01", 5, true}, id),
                {"POST", "/capi/v3/order", "", place_body("BUY", "SHORT", client_id)});
    expect_call(weex::place_limit_call(*client_, {"BTCUSDT", "65000", "0.01", 5, false}, id),
                {"POST", "/capi/v3/order", "", place_body("SELL", "LONG", client_id)});
    expect_call(weex::close_position_call("BTCUSDT"),
                {"POST", "/capi/v3/closePositions", "", R"({"symbol":"BTCUSDT"})"});
    // The leverage is passed as a number but written as a string in the body.
    expect_call(weex::set_leverage_call("BTCUSDT", 20),
                {"POST", "/capi/v3/account/leverage", "",
                 R"({"crossLeverage":"20","marginType":"CROSSED","symbol":"BTCUSDT"})"});
    // The order id travels in the query and the body stays empty, unlike the POST calls above.
    expect_call(weex::cancel_order_call("596471064624628269"),
                {"DELETE", "/capi/v3/order", "orderId=596471064624628269", ""});
}

TEST_F(WeexOrderTest, BuildersRefuseBeforeSending) {
    // The specs are loaded here, so it is the zero size that stops the order.
    expect_refusal(weex::place_limit_call(*client_, {"BTCUSDT", "1", "0", 1, true}, "x"),
                   "размер должен быть > 0");
    // The id goes into the query as it is, so an ampersand in it would start a second orderId
    // parameter. Such an id is refused, and the message repeats it.
    expect_refusal(weex::cancel_order_call("1&orderId=2"), "недопустимое значение: 1&orderId=2");
    // This client has no contract specs yet, so the decimals of the quantity are unknown; the
    // message asks to try again in a second.
    auto fresh = client_with(VenueId::WeexUsdt, {"weex-key", "weex-secret", "weex-pass"});
    expect_refusal(weex::place_limit_call(*fresh, {"BTCUSDT", "1", "1", 1, true}, "x"),
                   "контракты ещё не загружены, повтори через секунду");
}

TEST_F(WeexOrderTest, ReadersTakeTheIdAndTheFailedElement) {
    EXPECT_EQ(weex::read_place_reply(*parse_json(R"({"orderId":"596471064624628269"})")),
              "596471064624628269");
    // The venue's id may also come as a number. This one is above 2^53, so reading it through a
    // double would change its last digits.
    EXPECT_EQ(weex::read_place_reply(*parse_json(R"({"orderId":596471064624628269})")), "596471064624628269");
    // A client order id does not stand in for the venue's own id.
    EXPECT_EQ(weex::read_place_reply(*parse_json(R"({"clientOrderId":"vn1"})")), std::nullopt);

    struct Case {
        const char* answer;
        Outcome expected;
    };
    // A close fails with the message of the first failed element, or with an empty text if it has
    // none. An empty list and a plain object count as success.
    const Case cases[] = {
        {R"([{"success":true},{"success":true}])", Outcome::success()},
        {R"([{"success":true},{"success":false,"errorMessage":"position not exist"},)"
         R"({"success":false,"errorMessage":"second"}])",
         Outcome::failure("position not exist")},
        {R"([{"success":false}])", Outcome::failure("")},
        {R"([{"success":"false"}])", Outcome::success()},
        {R"([])", Outcome::success()},
        {R"({"success":true})", Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        expect_outcome(weex::read_close_reply(*parse_json(c.answer)), c.expected);
    }
}

TEST_F(WeexOrderTest, OperationsAgainstTheVenue) {
    struct Case {
        const char* name;
        std::string reply;
        OrderOp op;
        std::string method;
        std::string target;
        std::string body;
        Outcome expected;
    };
    // A refused leverage change comes with HTTP 200, so the outcome depends on success in the
    // body, and the error text joins code, message and status. A place that succeeds also hands
    // back the order id.
    const Case cases[] = {
        {"placed", R"({"orderId":"596471064624628269","clientOrderId":"vn0"})", OrderOp::Place, "POST",
         "/capi/v3/order", place_body("BUY", "LONG", "vn0000018bcfe568009e3779b97f4a7c"),
         Outcome::success("596471064624628269")},
        {"close with every element done", R"([{"positionId":1,"success":true}])", OrderOp::Close, "POST",
         "/capi/v3/closePositions", R"({"symbol":"BTCUSDT"})", Outcome::success()},
        {"close with a failed element",
         R"([{"positionId":1,"success":true},{"positionId":2,"success":false,"errorMessage":"busy"}])",
         OrderOp::Close, "POST", "/capi/v3/closePositions", R"({"symbol":"BTCUSDT"})",
         Outcome::failure("busy")},
        {"leverage", R"({"success":true})", OrderOp::Leverage, "POST", "/capi/v3/account/leverage",
         R"({"crossLeverage":"7","marginType":"CROSSED","symbol":"BTCUSDT"})", Outcome::success()},
        {"leverage refused", R"({"success":false,"errorCode":"40015","errorMessage":"too high"})",
         OrderOp::Leverage, "POST", "/capi/v3/account/leverage",
         R"({"crossLeverage":"7","marginType":"CROSSED","symbol":"BTCUSDT"})",
         Outcome::failure("40015: too high (HTTP 200 OK)")},
        {"cancel", R"({"orderId":"5964","success":true})", OrderOp::Cancel, "DELETE",
         "/capi/v3/order?orderId=5964", "", Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh client each time: the first client order id of a client is known.
        auto client = client_with(VenueId::WeexUsdt, {"weex-key", "weex-secret", "weex-pass"});
        // A new client starts with empty caches, and the place case would be refused before
        // anything was sent.
        client->caches().set_contract_specs({{"BTCUSDT", {1.0, 4}}});
        // One set of arguments serves all operations: the place order, the close, the leverage and
        // the id to cancel. The order carries leverage 3 and the leverage call 7, so a mix-up
        // would show in the body.
        const OpArgs args = {{"BTCUSDT", "65000", "0.01", 3, true}, {"BTCUSDT", "0.01", true}, 7, "5964"};
        const auto sent = run_op(*client, c.op, args, c.reply, c.expected);
        // Exactly one request per operation; the checks below index the first element and rely on
        // this stopping the test otherwise.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, c.method);
        // The target includes the query, which is where the cancelled id appears.
        EXPECT_EQ(sent[0].target, c.target);
        EXPECT_EQ(sent[0].body, c.body);
        expect_headers(sent[0], {"ACCESS-KEY", "ACCESS-SIGN", "ACCESS-TIMESTAMP", "ACCESS-PASSPHRASE"});
    }
}

}  // namespace
}  // namespace dudovevo
