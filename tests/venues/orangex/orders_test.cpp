/*
 * Checks the orangex order requests in two ways: the builders alone, by the call or the refusal
 * text they give, and whole operations against a loopback venue that records what was sent. SetUp
 * fixes the clock, host, login and contract specs, so requests can be compared to the letter. No
 * order body names a side; the path, /private/buy or /private/sell, tells it. What a builder puts
 * in the body travels as the params of a JSON-RPC envelope.
 */
#include "venues/orangex/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/value.hpp>
#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

constexpr const char* kKey = "orangex-key";
constexpr const char* kSecret = "orangex-secret";

class OrangexOrderTest : public OrderArmTest {
  protected:
    void SetUp() override {
        // Pins the clock at kNowMs; the login stored below is dated one hour after it.
        OrderArmTest::SetUp();
        point_at_fake({Endpoint::OrangexRest});
        client_ = client_of("orangex_usdt", kKey, kSecret);
        // Logged in already: the rows look at the order requests only.
        client_->store_login({"tok-1", kNowMs + 3'600'000});
        // The 3 sets how many decimals a size is written with: 0.0123 goes out as 0.012 and 0.25
        // as 0.250.
        client_->caches().set_contract_specs({{"BTC-USDT-PERPETUAL", {1.0, 3}}});
    }
    std::unique_ptr<VenueClient> client_;
};

TEST_F(OrangexOrderTest, BuildersPickThePathBySide) {
    // The 5 in the order shows up nowhere in the body.
    expect_call(orangex::place_limit_call(*client_, {"BTC-USDT-PERPETUAL", "65000.5", "0.0123", 5, true}),
                {"POST", "/private/buy", "",
                 R"({"amount":"0.012","instrument_name":"BTC-USDT-PERPETUAL","position_side":"BOTH",)"
                 R"("price":"65000.5","time_in_force":"good_til_cancelled","type":"limit"})"});
    // ETH has no entry among the loaded specs, so its amount is written with eight decimals
    // instead of being refused.
    expect_call(orangex::place_limit_call(*client_, {"ETH-USDT-PERPETUAL", "3000", "0.5", 5, false}),
                {"POST", "/private/sell", "",
                 R"({"amount":"0.50000000","instrument_name":"ETH-USDT-PERPETUAL","position_side":"BOTH",)"
                 R"("price":"3000","time_in_force":"good_til_cancelled","type":"limit"})"});
    // A long closes with a sell, a short with a buy.
    expect_call(orangex::close_position_call(*client_, {"BTC-USDT-PERPETUAL", "0.25", true}),
                {"POST", "/private/sell", "",
                 R"({"amount":"0.250","instrument_name":"BTC-USDT-PERPETUAL","position_side":"BOTH",)"
                 R"("reduce_only":true,"type":"market"})"});
    expect_call(orangex::close_position_call(*client_, {"BTC-USDT-PERPETUAL", "0.25", false}),
                {"POST", "/private/buy", "",
                 R"({"amount":"0.250","instrument_name":"BTC-USDT-PERPETUAL","position_side":"BOTH",)"
                 R"("reduce_only":true,"type":"market"})"});
    expect_call(orangex::set_leverage_call("BTC-USDT-PERPETUAL", 20),
                {"POST", "/private/adjust_perpetual_leverage", "",
                 R"({"instrument_name":"BTC-USDT-PERPETUAL","leverage":20,"posId":0})"});
    expect_call(orangex::cancel_order_call("2405241651"),
                {"POST", "/private/cancel", "", R"({"order_id":"2405241651"})"});
}

// A size that is negative or empty, or a client without specs, gives an error text in place of a
// call, so there is nothing to send.
TEST_F(OrangexOrderTest, BuildersRefuseBeforeSending) {
    expect_refusal(orangex::place_limit_call(*client_, {"BTC-USDT-PERPETUAL", "1", "-1", 1, true}),
                   "размер должен быть > 0");
    expect_refusal(orangex::close_position_call(*client_, {"BTC-USDT-PERPETUAL", "", true}),
                   "размер должен быть > 0");
    // No specs are set on this client, and even a good size of 1 is refused. That differs from ETH
    // in the builder test, where specs are loaded but lack the symbol.
    auto fresh = client_of("orangex_usdt", kKey, kSecret);
    expect_refusal(orangex::place_limit_call(*fresh, {"BTC-USDT-PERPETUAL", "1", "1", 1, true}),
                   "контракты ещё не загружены, повтори через секунду");
    expect_refusal(orangex::close_position_call(*fresh, {"BTC-USDT-PERPETUAL", "1", true}),
                   "контракты ещё не загружены, повтори через секунду");
}

// The id is looked for under order and comes back as text, so the number 17 gives "17". An id at
// the top level, or an empty one, gives nullopt.
TEST_F(OrangexOrderTest, ReaderTakesTheIdInsideTheOrder) {
    EXPECT_EQ(orangex::read_place_reply(*parse_json(R"({"order":{"order_id":"2405241651"}})")), "2405241651");
    EXPECT_EQ(orangex::read_place_reply(*parse_json(R"({"order":{"order_id":17}})")), "17");
    EXPECT_EQ(orangex::read_place_reply(*parse_json(R"({"order_id":"17"})")), std::nullopt);
    EXPECT_EQ(orangex::read_place_reply(*parse_json(R"({"order":{"order_id":""}})")), std::nullopt);
}

// The scripted replies come with HTTP 200, so a failure is told by the error member: code 10001
// and its message become "10001: price too low (HTTP 200 OK)". Closing reports plain success,
// though the reply holds an order id.
TEST_F(OrangexOrderTest, OperationsAgainstTheVenue) {
    struct Case {
        const char* name;
        std::string reply;
        OrderOp op;
        bool is_buy;  // place: the side; close: whether the position is short
        std::string path;
        std::string params;
        Outcome expected;
    };
    const std::string buy_params =
        R"({"amount":"0.010","instrument_name":"BTC-USDT-PERPETUAL","position_side":"BOTH",)"
        R"("price":"65000","time_in_force":"good_til_cancelled","type":"limit"})";
    // Shared by both closes, whose bodies are the same; the path alone tells a long from a short.
    const std::string close_params =
        R"({"amount":"0.010","instrument_name":"BTC-USDT-PERPETUAL","position_side":"BOTH",)"
        R"("reduce_only":true,"type":"market"})";
    const Case cases[] = {
        {"buy", R"({"id":1,"jsonrpc":"2.0","result":{"order":{"order_id":"240524"}}})", OrderOp::Place, true,
         "/private/buy", buy_params, Outcome::success("240524")},
        {"sell", R"({"id":1,"jsonrpc":"2.0","result":{"order":{"order_id":"240525"}}})", OrderOp::Place,
         false, "/private/sell",
         R"({"amount":"0.010","instrument_name":"BTC-USDT-PERPETUAL","position_side":"BOTH",)"
         R"("price":"65000","time_in_force":"good_til_cancelled","type":"limit"})",
         Outcome::success("240525")},
        {"refused", R"({"error":{"code":10001,"message":"price too low"},"id":1,"jsonrpc":"2.0"})",
         OrderOp::Place, true, "/private/buy", buy_params,
         Outcome::failure("10001: price too low (HTTP 200 OK)")},
        {"close a long", R"({"id":1,"jsonrpc":"2.0","result":{"order":{"order_id":"9"}}})", OrderOp::Close,
         false, "/private/sell", close_params, Outcome::success()},
        {"close a short", R"({"id":1,"jsonrpc":"2.0","result":{"order":{"order_id":"9"}}})", OrderOp::Close,
         true, "/private/buy", close_params, Outcome::success()},
        {"leverage", R"({"id":1,"jsonrpc":"2.0","result":true})", OrderOp::Leverage, true,
         "/private/adjust_perpetual_leverage",
         R"({"instrument_name":"BTC-USDT-PERPETUAL","leverage":7,"posId":0})", Outcome::success()},
        {"leverage refused",
         R"({"error":{"code":12004,"message":"leverage too high"},"id":1,"jsonrpc":"2.0"})",
         OrderOp::Leverage, true, "/private/adjust_perpetual_leverage",
         R"({"instrument_name":"BTC-USDT-PERPETUAL","leverage":7,"posId":0})",
         Outcome::failure("12004: leverage too high (HTTP 200 OK)")},
        {"cancel", R"({"id":1,"jsonrpc":"2.0","result":{"order_id":"240524"}})", OrderOp::Cancel, true,
         "/private/cancel", R"({"order_id":"240524"})", Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arguments for the four operations are filled in together, and run_op picks those its
        // operation needs. The close takes the opposite of is_buy as its long flag, so true closes
        // a short and goes to /private/buy.
        const OpArgs args = {{"BTC-USDT-PERPETUAL", "65000", "0.01", 3, c.is_buy},
                             {"BTC-USDT-PERPETUAL", "0.01", !c.is_buy},
                             7,
                             "240524"};
        const auto sent = run_op(*client_, c.op, args, c.reply, c.expected);
        // A single request also shows that the stored login was used with no login call before it.
        // The check is fatal because sent[0] is read next.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        // The HTTP target carries the /api/v1 prefix and the method inside the envelope does not:
        // /api/v1/private/buy against /private/buy.
        EXPECT_EQ(sent[0].target, "/api/v1" + c.path);
        EXPECT_EQ(sent[0].header("Authorization"), "bearer tok-1");
        auto envelope = parse_json(sent[0].body);
        ASSERT_TRUE(envelope) << sent[0].body;
        EXPECT_EQ(json_text(json_member(*envelope, "method")), c.path);
        const auto* params = json_member(*envelope, "params");
        ASSERT_NE(params, nullptr);
        // Writing the keys sorted makes the comparison independent of the order they were sent in.
        EXPECT_EQ(write_json_sorted(*params), c.params);
    }
}

}  // namespace
}  // namespace dudovevo
