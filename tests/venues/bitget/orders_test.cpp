/*
 * Tests Bitget USDT futures orders in two layers. The first compares the calls that the builders
 * return and reads order ids from payloads, with no network. The second is a table of runs, each
 * naming an action, the replies the loopback server gives, the requests it should receive and the
 * outcome as text. There an order passes from the dispatch function out to the server and back
 * through the reply reader.
 */
#include "venues/bitget/orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <optional>
#include <string>
#include <vector>

#include "venues/dispatch/cancel_order.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/dispatch/set_leverage.hpp"
#include "venues/loopback_order_arms.hpp"

namespace dudovevo {
namespace {

// Body keys are in alphabetical order, and size and leverage are sent as text. The comparison is
// on the exact string, so a changed key order fails even though the JSON would mean the same.
TEST(BitgetOrderCalls, BodiesInKeyOrderWithTextValues) {
    struct Case {
        const char* name;
        SignedCall call;
        SignedCall expected;
    };
    // The size comes from the second argument, already formatted: the first order says 0.01, its
    // body 0.010. Close names only the product type and symbol, with no size or side.
    const Case cases[] = {
        {"buy",
         bitget::place_limit_call({"BTCUSDT", "64000.5", "0.01", 10, true}, "0.010"),
         {"POST", "/api/v2/mix/order/place-order", "",
          R"({"force":"gtc","marginCoin":"USDT","marginMode":"crossed","orderType":"limit","price":"64000.5","productType":"USDT-FUTURES","side":"buy","size":"0.010","symbol":"BTCUSDT"})"}},
        {"sell",
         bitget::place_limit_call({"ETHUSDT", "3000", "1", 3, false}, "1.00"),
         {"POST", "/api/v2/mix/order/place-order", "",
          R"({"force":"gtc","marginCoin":"USDT","marginMode":"crossed","orderType":"limit","price":"3000","productType":"USDT-FUTURES","side":"sell","size":"1.00","symbol":"ETHUSDT"})"}},
        {"close",
         bitget::close_position_call("BTCUSDT"),
         {"POST", "/api/v2/mix/order/close-positions", "",
          R"({"productType":"USDT-FUTURES","symbol":"BTCUSDT"})"}},
        {"leverage as text",
         bitget::set_leverage_call("BTCUSDT", 10),
         {"POST", "/api/v2/mix/account/set-leverage", "",
          R"({"leverage":"10","marginCoin":"USDT","productType":"USDT-FUTURES","symbol":"BTCUSDT"})"}},
        {"cancel",
         bitget::cancel_order_call("BTCUSDT", "1234567890"),
         {"POST", "/api/v2/mix/order/cancel-order", "",
          R"({"orderId":"1234567890","productType":"USDT-FUTURES","symbol":"BTCUSDT"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call, c.expected);
    }
}

// A number in orderId or a null payload gives nullopt, which isn't an error: the run further down
// reports such an order as placed with no id.
TEST(BitgetOrderCalls, IdOnlyWhenAText) {
    struct Case {
        const char* payload;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {R"({"orderId":"1234567890","clientOid":"x"})", "1234567890"},
        {R"({"orderId":1234567890})", std::nullopt},
        {R"({"orderId":""})", ""},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(bitget::read_place_reply(boost::json::parse(c.payload)), c.id);
    }
}

// Wraps data in Bitget's success envelope, code 00000. The argument is pasted in unquoted, so it
// has to be valid JSON itself.
FakeResponse bitget_reply(const std::string& data) {
    return json_reply(200, R"({"code":"00000","msg":"success","requestTime":1,"data":)" + data + "}");
}

TEST_F(LoopbackOrderArmTest, BitgetArmsSendTheirRequestsAndReadTheReply) {
    const std::string place_body =
        R"({"force":"gtc","marginCoin":"USDT","marginMode":"crossed","orderType":"limit","price":"64000.5","productType":"USDT-FUTURES","side":"buy","size":"0.010","symbol":"BTCUSDT"})";
    // Builds a deferred action: the inner lambda runs after this call has returned and the outer
    // parameter is gone, so it holds its own copy of the order.
    auto place = [this](LimitOrder order) {
        return [this, order](VenueClient& c) { return run(place_limit_order(c, order)); };
    };
    const LimitOrder buy{"BTCUSDT", "64000.5", "0.01", 10, true};
    // Loads BTCUSDT with three decimals, which turns the quantity 0.01 into the 0.010 of
    // place_body. The row for contracts not loaded leaves it out and is refused.
    const auto with_spec = [](VenueClient& c) { c.set_contract_spec("BTCUSDT", {1.0, 3}); };
    // HTTP 200 alone doesn't mean success: code 40762 arrives under 200 and 40768 under 400, and
    // both give an error made of code, message and status. The rows for quantity 0 and for
    // contracts not loaded list no reply and no request, because they stop before sending.
    run_rows(
        "bitget_usdt", Endpoint::BitgetRest, {{"ACCESS-KEY", "ACCESS-SIGN", "ACCESS-TIMESTAMP"}},
        {
            {"place takes the orderId",
             place(buy),
             {bitget_reply(R"({"orderId":"1234567890","clientOid":"121211212122"})")},
             {{"POST", "/api/v2/mix/order/place-order", place_body}},
             "id 1234567890",
             true,
             with_spec},
            {"place refused",
             place(buy),
             {json_reply(200, R"({"code":"40762","msg":"The order amount exceeds the balance"})")},
             {{"POST", "/api/v2/mix/order/place-order", place_body}},
             "error: 40762: The order amount exceeds the balance (HTTP 200 OK)",
             true,
             with_spec},
            {"a number is no id",
             place(buy),
             {bitget_reply(R"({"orderId":1234567890})")},
             {{"POST", "/api/v2/mix/order/place-order", place_body}},
             "no id",
             true,
             with_spec},
            {"quantity 0 sends nothing",
             place({"BTCUSDT", "64000.5", "0", 10, true}),
             {},
             {},
             "error: размер должен быть > 0"},
            {"contracts not loaded yet",
             place(buy),
             {},
             {},
             "error: контракты ещё не загружены, повтори через секунду",
             false},
            {"close",
             [this](VenueClient& c) {
                 // The quantity 0.01 and the side are given but don't appear in the body, since
                 // this endpoint closes by symbol.
                 return run(close_position(c, {"BTCUSDT", "0.01", false}));
             },
             {bitget_reply(R"({"successList":[],"failureList":[]})")},
             {{"POST", "/api/v2/mix/order/close-positions",
               R"({"productType":"USDT-FUTURES","symbol":"BTCUSDT"})"}},
             "ok"},
            {"leverage",
             [this](VenueClient& c) { return run(set_leverage(c, "BTCUSDT", 20)); },
             {bitget_reply(R"({"symbol":"BTCUSDT","crossMarginLeverage":"20"})")},
             {{"POST", "/api/v2/mix/account/set-leverage",
               R"({"leverage":"20","marginCoin":"USDT","productType":"USDT-FUTURES","symbol":"BTCUSDT"})"}},
             "ok"},
            {"cancel",
             [this](VenueClient& c) { return run(cancel_order(c, "BTCUSDT", "1234567890")); },
             {bitget_reply(R"({"orderId":"1234567890","clientOid":""})")},
             {{"POST", "/api/v2/mix/order/cancel-order",
               R"({"orderId":"1234567890","productType":"USDT-FUTURES","symbol":"BTCUSDT"})"}},
             "ok"},
            {"cancel refused",
             [this](VenueClient& c) { return run(cancel_order(c, "BTCUSDT", "1")); },
             {json_reply(400, R"({"code":"40768","msg":"Order does not exist"})")},
             {{"POST", "/api/v2/mix/order/cancel-order",
               R"({"orderId":"1","productType":"USDT-FUTURES","symbol":"BTCUSDT"})"}},
             "error: 40768: Order does not exist (HTTP 400 Bad Request)"},
        });
}

}  // namespace
}  // namespace dudovevo
