/*
 * Pins how Bitfinex perpetual orders are built, sent and answered. Builder tests compare a
 * finished call without a network, the reader test parses canned replies, and the operation tests
 * run both steps through a client against a fake server, then inspect the recorded request and the
 * outcome. SetUp gives each test a new client with one contract loaded, because sizes can't be
 * formatted without it. Refusals are matched by their exact Russian text.
 */
#include "venues/bitfinex/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/value.hpp>
#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

constexpr const char* kKey = "bitfinex-key";
constexpr const char* kSecret = "bitfinex-secret";

class BitfinexOrderTest : public OrderArmTest {
  protected:
    void SetUp() override {
        OrderArmTest::SetUp();
        point_at_fake({Endpoint::BitfinexRest});
        client_ = client_of("bitfinex_perp", kKey, kSecret);
        // The 3 gives this contract three decimals, so 0.0123 goes out as 0.012 and 0.01 as 0.010.
        client_->caches().set_contract_specs({{"tBTCF0:USTF0", {1.0, 3}}});
    }
    std::unique_ptr<VenueClient> client_;
};

// The body has no side field; the sign of the amount carries it, plus to buy and minus to sell.
// Leverage travels inside the limit order as lev.
TEST_F(BitfinexOrderTest, BuildersSignTheAmountBySide) {
    expect_call(bitfinex::place_limit_call(*client_, {"tBTCF0:USTF0", "65000", "0.0123", 5, true}),
                {"POST", "/v2/auth/w/order/submit", "",
                 R"({"amount":"0.012","lev":5,"price":"65000","symbol":"tBTCF0:USTF0","type":"LIMIT"})"});
    expect_call(bitfinex::place_limit_call(*client_, {"tBTCF0:USTF0", "65000", "0.01", 3, false}),
                {"POST", "/v2/auth/w/order/submit", "",
                 R"({"amount":"-0.010","lev":3,"price":"65000","symbol":"tBTCF0:USTF0","type":"LIMIT"})"});
    // Closing a long sells; flag 1024 makes it reduce-only.
    expect_call(bitfinex::close_position_call(*client_, {"tBTCF0:USTF0", "0.25", true}),
                {"POST", "/v2/auth/w/order/submit", "",
                 R"({"amount":"-0.250","flags":1024,"symbol":"tBTCF0:USTF0","type":"MARKET"})"});
    // Closing a short buys, so the amount stays positive.
    expect_call(bitfinex::close_position_call(*client_, {"tBTCF0:USTF0", "0.25", false}),
                {"POST", "/v2/auth/w/order/submit", "",
                 R"({"amount":"0.250","flags":1024,"symbol":"tBTCF0:USTF0","type":"MARKET"})"});
    // The id comes in as text but goes out as a bare JSON number, so anything else has to be
    // refused first.
    expect_call(bitfinex::cancel_order_call("1747566428"),
                {"POST", "/v2/auth/w/order/cancel", "", R"({"id":1747566428})"});
}

TEST_F(BitfinexOrderTest, BuildersRefuseBeforeSending) {
    expect_refusal(bitfinex::place_limit_call(*client_, {"tBTCF0:USTF0", "1", "0", 1, true}),
                   "размер должен быть > 0");
    expect_refusal(bitfinex::close_position_call(*client_, {"tBTCF0:USTF0", "nan", true}),
                   "размер должен быть > 0");
    expect_refusal(bitfinex::cancel_order_call("abc"), "неверный id ордера: abc");
    // A minus sign is refused too, though -5 would parse as an integer.
    expect_refusal(bitfinex::cancel_order_call("-5"), "неверный id ордера: -5");
    // This client gets no contract specs, unlike client_, so even a valid quantity stops at the
    // not-loaded refusal.
    auto fresh = client_of("bitfinex_perp", kKey, kSecret);
    expect_refusal(bitfinex::place_limit_call(*fresh, {"tBTCF0:USTF0", "1", "1", 1, true}),
                   "контракты ещё не загружены, повтори через секунду");
}

// The reply is an array read by position, counted from 0: orders at 4, status at 6, text at 7. An
// empty, null or absent order list still counts as success, only without an id, and so does a
// reply that is no array. ERROR and FAILURE both fail with the text at 7, or with an empty one if
// the array ends before it.
TEST_F(BitfinexOrderTest, ReaderTakesTheFirstOrdersId) {
    struct Case {
        const char* answer;
        Outcome expected;
    };
    const Case cases[] = {
        {R"([1,"on-req",null,null,[[1747566428,null,1]],null,"SUCCESS","Submitting 1 orders."])",
         Outcome::success("1747566428")},
        {R"([1,"on-req",null,null,[],null,"SUCCESS",""])", Outcome::success()},
        {R"([1,"on-req",null,null,null,null,"SUCCESS",""])", Outcome::success()},
        {R"([1,"on-req",null,null])", Outcome::success()},
        {R"({"id":1})", Outcome::success()},
        {R"([1,"on-req",null,null,null,null,"ERROR","Invalid order: not enough margin"])",
         Outcome::failure("Invalid order: not enough margin")},
        {R"([1,"on-req",null,null,null,null,"FAILURE"])", Outcome::failure("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        expect_outcome(bitfinex::read_place_reply(*parse_json(c.answer)), c.expected);
    }
}

TEST_F(BitfinexOrderTest, OperationsAgainstTheVenue) {
    struct Case {
        const char* name;
        std::string reply;
        OrderOp op;
        std::string path;
        std::string body;
        Outcome expected;
    };
    const std::string sell =
        R"({"amount":"-0.010","lev":3,"price":"65000","symbol":"tBTCF0:USTF0","type":"LIMIT"})";
    const std::string close_body =
        R"({"amount":"-0.010","flags":1024,"symbol":"tBTCF0:USTF0","type":"MARKET"})";
    // A refusal can come in two forms, both under HTTP 200: a notification with status ERROR gives
    // just its text, while an array starting with error gives code, text and HTTP status. A
    // successful close leaves the order id 100 out of its outcome.
    const Case cases[] = {
        {"sell", R"([1,"on-req",null,null,[[99,null,1]],null,"SUCCESS","Submitting 1 orders."])",
         OrderOp::Place, "/v2/auth/w/order/submit", sell, Outcome::success("99")},
        {"refused in the notification", R"([1,"on-req",null,null,null,null,"ERROR","Invalid price"])",
         OrderOp::Place, "/v2/auth/w/order/submit", sell, Outcome::failure("Invalid price")},
        {"refused by the venue", R"(["error",10020,"amount: invalid"])", OrderOp::Place,
         "/v2/auth/w/order/submit", sell, Outcome::failure("10020: amount: invalid (HTTP 200 OK)")},
        {"close", R"([1,"on-req",null,null,[[100]],null,"SUCCESS",""])", OrderOp::Close,
         "/v2/auth/w/order/submit", close_body, Outcome::success()},
        {"close refused", R"([1,"on-req",null,null,null,null,"ERROR","no position"])", OrderOp::Close,
         "/v2/auth/w/order/submit", close_body, Outcome::failure("no position")},
        {"cancel", R"([1,"oc-req",null,null,[99],null,"SUCCESS","Submitted for cancellation"])",
         OrderOp::Cancel, "/v2/auth/w/order/cancel", R"({"id":99})", Outcome::success()},
        {"cancel refused", R"([1,"oc-req",null,null,null,null,"ERROR","Order not found."])", OrderOp::Cancel,
         "/v2/auth/w/order/cancel", R"({"id":99})", Outcome::failure("Order not found.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpArgs args = {
            {"tBTCF0:USTF0", "65000", "0.01", 3, false}, {"tBTCF0:USTF0", "0.01", true}, 3, "99"};
        const auto sent = run_op(*client_, c.op, args, c.reply, c.expected);
        // Has to be fatal, since the lines below index sent[0].
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].target, c.path);
        EXPECT_EQ(sent[0].body, c.body);
        expect_headers(sent[0], {"bfx-nonce", "bfx-apikey", "bfx-signature"});
    }
}

// Setting leverage succeeds without a request, as the value goes out with each limit order
// instead. The cancel and place refusals also come before sending, which the empty request log
// confirms.
TEST_F(BitfinexOrderTest, LeverageSendsNothingAndRefusalsSendNothing) {
    EXPECT_TRUE(leverage(*client_, "tBTCF0:USTF0", 10));
    expect_refusal(cancel(*client_, "tBTCF0:USTF0", "abc"), "неверный id ордера: abc");
    expect_refusal(place(*client_, {"tBTCF0:USTF0", "65000", "0", 3, true}), "размер должен быть > 0");
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace dudovevo
