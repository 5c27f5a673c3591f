/*
 * Checks the Kraken futures order code on two levels. The builders turn an order into a SignedCall
 * or a refusal without touching the network, and the operations send such a call to a fake server
 * and turn its reply into an Outcome. Both levels depend on the contract specs cached by SetUp,
 * because placing and closing are refused until specs are loaded. The builders' paths lack the
 * /derivatives prefix that the server sees in the request target.
 */
#include "venues/kraken/orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "venues/order_arm_fixture.hpp"

namespace dudovevo {
namespace {

constexpr const char* kKey = "kraken-key";
constexpr const char* kSecret = "c2QomdN4YPJ5tQBu";  // base64, as the venue hands it out

class KrakenOrderTest : public OrderArmTest {
  protected:
    void SetUp() override {
        OrderArmTest::SetUp();
        point_at_fake({Endpoint::KrakenFuturesRest});
        client_ = client_of("kraken_perp", kKey, kSecret);
        // A contract size of 1.0 and 4 decimals, so 0.25 is written as 0.2500 in the forms below.
        client_->caches().set_contract_specs({{"PF_XBTUSD", {1.0, 4}}});
    }
    std::unique_ptr<VenueClient> client_;
};

TEST_F(KrakenOrderTest, BuildersWriteTheFormTexts) {
    // The leverage of 5 appears nowhere in the form, and the price text goes in unchanged.
    expect_call(kraken::place_limit_call(*client_, {"PF_XBTUSD", "65000.5", "0.0123", 5, true}),
                {"POST", "/api/v3/sendorder", "",
                 "orderType=lmt&symbol=PF_XBTUSD&side=buy&size=0.0123&limitPrice=65000.5"});
    // A symbol the list lacks is counted at 1.0 and 8 decimals.
    expect_call(kraken::place_limit_call(*client_, {"PF_ETHUSD", "3000", "0.5", 5, false}),
                {"POST", "/api/v3/sendorder", "",
                 "orderType=lmt&symbol=PF_ETHUSD&side=sell&size=0.50000000&limitPrice=3000"});
    // The flag says whether the position is long: closing a long one sells, closing a short one
    // buys. reduceOnly keeps the market order from opening a position the other way.
    expect_call(kraken::close_position_call(*client_, {"PF_XBTUSD", "0.25", true}),
                {"POST", "/api/v3/sendorder", "",
                 "orderType=mkt&symbol=PF_XBTUSD&side=sell&size=0.2500&reduceOnly=true"});
    expect_call(kraken::close_position_call(*client_, {"PF_XBTUSD", "0.25", false}),
                {"POST", "/api/v3/sendorder", "",
                 "orderType=mkt&symbol=PF_XBTUSD&side=buy&size=0.2500&reduceOnly=true"});
    expect_call(kraken::cancel_order_call("2c611222-bfdc-4a8c-9b1a-a2fbbd7b5d49"),
                {"POST", "/api/v3/cancelorder", "", "order_id=2c611222-bfdc-4a8c-9b1a-a2fbbd7b5d49"});
}

TEST_F(KrakenOrderTest, BuildersRefuseBeforeSending) {
    // The ampersand in the symbol would start a new field in the form, so the builder refuses the
    // text and does not escape it.
    expect_refusal(kraken::place_limit_call(*client_, {"PF_XBTUSD&x=1", "1", "1", 1, true}),
                   "недопустимое значение: PF_XBTUSD&x=1");
    expect_refusal(kraken::place_limit_call(*client_, {"PF_XBTUSD", "1", "0", 1, true}),
                   "размер должен быть > 0");
    // Text that is no number is refused with the same message as a size of 0.
    expect_refusal(kraken::close_position_call(*client_, {"PF_XBTUSD", "abc", true}),
                   "размер должен быть > 0");
    expect_refusal(kraken::cancel_order_call("a/b"), "недопустимое значение: a/b");
    // This client never got any specs. That differs from a loaded list that lacks the symbol,
    // where defaults apply and the order goes ahead.
    auto fresh = client_of("kraken_perp", kKey, kSecret);
    expect_refusal(kraken::place_limit_call(*fresh, {"PF_XBTUSD", "1", "1", 1, true}),
                   "контракты ещё не загружены, повтори через секунду");
    expect_refusal(kraken::close_position_call(*fresh, {"PF_XBTUSD", "1", true}),
                   "контракты ещё не загружены, повтори через секунду");
}

TEST_F(KrakenOrderTest, OperationsAgainstTheVenue) {
    struct Case {
        const char* name;
        std::string reply;
        OrderOp op;
        std::string target;
        std::string body;
        Outcome expected;
    };
    const std::string place_body = "orderType=lmt&symbol=PF_XBTUSD&side=buy&size=0.0100&limitPrice=65000";
    // HTTP 200 and result success do not settle the outcome: sendStatus.status does, where placed
    // and filled pass and the two refusal codes become part of the error text. A placed order
    // hands back its id and a filled one does not. A close gives no id either, although its reply
    // names c1.
    const Case cases[] = {
        {"placed", R"({"result":"success","sendStatus":{"order_id":"ab-12","status":"placed"}})",
         OrderOp::Place, "/derivatives/api/v3/sendorder", place_body, Outcome::success("ab-12")},
        {"filled at once names no order",
         R"({"result":"success","sendStatus":{"order_id":"ab-13","status":"filled"}})", OrderOp::Place,
         "/derivatives/api/v3/sendorder", place_body, Outcome::success()},
        {"refused status", R"({"result":"success","sendStatus":{"status":"insufficientAvailableFunds"}})",
         OrderOp::Place, "/derivatives/api/v3/sendorder", place_body,
         Outcome::failure("ордер отклонён: insufficientAvailableFunds")},
        {"venue error", R"({"result":"error","error":"apiLimitExceeded"})", OrderOp::Place,
         "/derivatives/api/v3/sendorder", place_body, Outcome::failure("apiLimitExceeded (HTTP 200 OK)")},
        {"close placed", R"({"result":"success","sendStatus":{"order_id":"c1","status":"placed"}})",
         OrderOp::Close, "/derivatives/api/v3/sendorder",
         "orderType=mkt&symbol=PF_XBTUSD&side=sell&size=0.0100&reduceOnly=true", Outcome::success()},
        {"close refused", R"({"result":"success","sendStatus":{"status":"wouldNotReducePosition"}})",
         OrderOp::Close, "/derivatives/api/v3/sendorder",
         "orderType=mkt&symbol=PF_XBTUSD&side=sell&size=0.0100&reduceOnly=true",
         Outcome::failure("ордер отклонён: wouldNotReducePosition")},
        {"cancel", R"({"result":"success","cancelStatus":{"status":"cancelled"}})", OrderOp::Cancel,
         "/derivatives/api/v3/cancelorder", "order_id=ab-12", Outcome::success()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpArgs args = {
            {"PF_XBTUSD", "65000", "0.01", 3, true}, {"PF_XBTUSD", "0.01", true}, 3, "ab-12"};
        const auto sent = run_op(*client_, c.op, args, c.reply, c.expected);
        // Must stop the test when nothing was sent, since sent[0] is read next.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].target, c.target);
        EXPECT_EQ(sent[0].body, c.body);
        expect_headers(sent[0], {"APIKey", "Nonce", "Authent"});
    }
}

TEST_F(KrakenOrderTest, LeverageSendsNothingAndRefusalsSendNothing) {
    EXPECT_TRUE(leverage(*client_, "PF_XBTUSD", 10));
    expect_refusal(place(*client_, {"PF_XBTUSD", "65000", "0", 3, true}), "размер должен быть > 0");
    expect_refusal(cancel(*client_, "PF_XBTUSD", "x y"), "недопустимое значение: x y");
    // The leverage call succeeds and the two others fail, yet none of the three reached the
    // server.
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace dudovevo
