/*
 * Covers Bitfinex spot orders: limit buy and sell, market sell, cancel, and the list of open
 * orders. The builders and the row reader are tested on plain values first, then the same paths
 * run through a client against a fake server that records what was sent. No contract specs are
 * loaded, since spot amounts go into the body with the digits they were given. Replies are
 * positional arrays, so the tests fix which index holds what.
 */
#include "venues/bitfinex/spot_orders.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/spot_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace spot_arms;

class BitfinexSpotOrderTest : public SpotArmTest {
  protected:
    // GoogleTest runs only the most derived SetUp, so the parent's has to be called here or its
    // preparation is skipped.
    void SetUp() override {
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::BitfinexRest});
        client_ = client_of("bitfinex_spot", "bfx-key", "bfx-secret");
    }
    std::unique_ptr<VenueClient> client_;
};

// The word EXCHANGE in the type marks a spot order on Bitfinex; plain LIMIT and MARKET are for
// derivatives. Selling puts a minus before the amount text, so 0.5 becomes -0.5, and the market
// sell carries no price.
TEST_F(BitfinexSpotOrderTest, BuildersSignTheAmountBySide) {
    EXPECT_EQ(bitfinex::spot_place_call({"tBTCUSD", "65000", "0.5", 1, true}),
              (SignedCall{"POST", "/v2/auth/w/order/submit", "",
                          R"({"amount":"0.5","price":"65000","symbol":"tBTCUSD","type":"EXCHANGE LIMIT"})"}));
    EXPECT_EQ(
        bitfinex::spot_place_call({"tBTCUSD", "65000", "0.5", 1, false}),
        (SignedCall{"POST", "/v2/auth/w/order/submit", "",
                    R"({"amount":"-0.5","price":"65000","symbol":"tBTCUSD","type":"EXCHANGE LIMIT"})"}));
    EXPECT_EQ(bitfinex::spot_sell_call("tBTCUSD", "0.25"),
              (SignedCall{"POST", "/v2/auth/w/order/submit", "",
                          R"({"amount":"-0.25","symbol":"tBTCUSD","type":"EXCHANGE MARKET"})"}));
    EXPECT_EQ(bitfinex::spot_open_orders_call(), (SignedCall{"POST", "/v2/auth/r/orders", "", ""}));
}

// Counted from 0, a row holds the id at 0, the symbol at 3, the signed amount at 6, the type at 8
// and the price at 16. Index 6 is the amount still open: row 12 has -0.25 there and -1 at 7, and
// reads as SELL 0.25. Only an amount above 0 is a buy, so 0 reads as SELL. A row that ends before
// the type, has another type or is an object gives no row.
TEST_F(BitfinexSpotOrderTest, OpenOrderReaderByPosition) {
    struct Case {
        const char* row;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {R"([11,null,1,"tBTCUSD",0,0,0.5,0.5,"EXCHANGE LIMIT",null,null,null,0,"ACTIVE",null,null,65000])",
         "11 | tBTCUSD | BUY | 0.5 | 65000 | 4"},
        {R"([12,null,1,"tETHUSD",0,0,-0.25,-1,"EXCHANGE LIMIT",null,null,null,0,"ACTIVE",null,null,"3000.5"])",
         "12 | tETHUSD | SELL | 0.25 | 3000.5 | 4"},
        // Fewer than 17 elements: no price.
        {R"([13,null,1,"tBTCUSD",0,0,1,1,"EXCHANGE LIMIT",null,null,null])",
         "13 | tBTCUSD | BUY | 1 | 0 | 4"},
        {R"([14,null,1,"tBTCUSD",0,0,0,1,"EXCHANGE LIMIT"])", "14 | tBTCUSD | SELL | 0 | 0 | 4"},
        {R"([15,null,1,"tBTCUSD",0,0,1,1])", std::nullopt},
        {R"([16,null,1,"tBTCUSD",0,0,1,1,"LIMIT",null,null,null,0,"ACTIVE",null,null,65000])", std::nullopt},
        {R"([17,null,1,"tBTCUSD",0,0,1,1,"EXCHANGE MARKET"])", std::nullopt},
        {R"({"id":18})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        expect_row(bitfinex::read_bitfinex_open_order(*parse_json(c.row), 4), c.expected);
    }
}

TEST_F(BitfinexSpotOrderTest, OperationsAgainstTheVenue) {
    const std::string buy = R"({"amount":"0.5","price":"65000","symbol":"tBTCUSD","type":"EXCHANGE LIMIT"})";
    const std::string sell = R"({"amount":"-0.5","symbol":"tBTCUSD","type":"EXCHANGE MARKET"})";
    struct Case {
        const char* name;
        std::string reply;
        OrderOp op;
        std::string path;
        std::string body;
        Outcome expected;
    };
    // ERROR and FAILURE are handled alike for placing, selling and cancelling: the outcome is the
    // notification's text. Only placing reports an id; the sell drops the 100 it gets back.
    const Case cases[] = {
        {"place", R"([1,"on-req",null,null,[[99,null,1]],null,"SUCCESS","Submitting 1 orders."])",
         OrderOp::Place, "/v2/auth/w/order/submit", buy, Outcome::success("99")},
        {"place without an order list", R"([1,"on-req",null,null,null,null,"SUCCESS",""])", OrderOp::Place,
         "/v2/auth/w/order/submit", buy, Outcome::success()},
        {"place refused", R"([1,"on-req",null,null,null,null,"ERROR","Invalid price"])", OrderOp::Place,
         "/v2/auth/w/order/submit", buy, Outcome::failure("Invalid price")},
        {"place failed", R"([1,"on-req",null,null,null,null,"FAILURE","not enough balance"])", OrderOp::Place,
         "/v2/auth/w/order/submit", buy, Outcome::failure("not enough balance")},
        {"sell", R"([1,"on-req",null,null,[[100]],null,"SUCCESS",""])", OrderOp::Close,
         "/v2/auth/w/order/submit", sell, Outcome::success()},
        {"sell refused", R"([1,"on-req",null,null,null,null,"ERROR","no balance"])", OrderOp::Close,
         "/v2/auth/w/order/submit", sell, Outcome::failure("no balance")},
        {"sell failed", R"([1,"on-req",null,null,null,null,"FAILURE","too small"])", OrderOp::Close,
         "/v2/auth/w/order/submit", sell, Outcome::failure("too small")},
        {"cancel", R"([1,"oc-req",null,null,[99],null,"SUCCESS","Submitted for cancellation"])",
         OrderOp::Cancel, "/v2/auth/w/order/cancel", R"({"id":99})", Outcome::success()},
        {"cancel refused", R"([1,"oc-req",null,null,null,null,"ERROR","Order not found."])", OrderOp::Cancel,
         "/v2/auth/w/order/cancel", R"({"id":99})", Outcome::failure("Order not found.")},
        {"cancel failed", R"([1,"oc-req",null,null,null,null,"FAILURE","busy"])", OrderOp::Cancel,
         "/v2/auth/w/order/cancel", R"({"id":99})", Outcome::failure("busy")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordedRequest sent =
            run_spot_op(*client_, c.op, {{"tBTCUSD", "65000", "0.5", 1, true}, "0.5", "99"},
                        json_reply(200, c.reply), c.expected);
        expect_sent(sent, {"POST", c.path, c.body});
        expect_headers(sent, {"bfx-nonce", "bfx-apikey", "bfx-signature"});
    }
}

// The id is checked while the call is being built, so the server's log stays empty.
TEST_F(BitfinexSpotOrderTest, CancelOfAnIdThatIsNoNumberSendsNothing) {
    expect_refusal(spot_cancel(*client_, "tBTCUSD", "abc"), "неверный id ордера: abc");
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(BitfinexSpotOrderTest, OpenOrdersAgainstTheVenue) {
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        std::vector<std::string> rows;
        std::string error;
    };
    // The second order has type LIMIT, not EXCHANGE LIMIT, so it has to be dropped from the spot
    // list. An empty array is a valid empty list, whereas an object is refused.
    const Case cases[] = {
        {"rows",
         R"([[11,null,1,"tBTCUSD",0,0,-0.25,-1,"EXCHANGE LIMIT",null,null,null,0,"ACTIVE",null,null,65000],)"
         R"([12,null,1,"tBTCF0:USTF0",0,0,1,1,"LIMIT",null,null,null,0,"ACTIVE",null,null,65000]])",
         true,
         {"11 | tBTCUSD | SELL | 0.25 | 65000 | 2"},
         ""},
        {"none", "[]", true, {}, ""},
        {"not a list", R"({"orders":[]})", false, {}, "непонятный ответ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.push_response(json_reply(200, c.reply));
        // The server keeps its log across cases, so the count taken before the call marks where
        // this case's request starts.
        const std::size_t before = server_.requests().size();
        const auto list = spot_orders(*client_, 2);
        if (c.ok) {
            ASSERT_TRUE(list) << list.error().text;
            expect_rows(list->rows, c.rows);
        } else {
            expect_refusal(list, c.error);
        }
        // The signer sends an empty body as an empty object.
        expect_sent(only_request_since(before), {"POST", "/v2/auth/r/orders", "{}"});
    }
}

}  // namespace
}  // namespace dudovevo
