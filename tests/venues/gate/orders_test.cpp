/*
 * Checks futures order requests at two levels: as the calls the gate builders return, and as the
 * HTTP traffic the client operations cause against a loopback server. The builder tests compare
 * paths without the /api/v4 prefix and pass a ready contract count. The loopback test starts from
 * a coin quantity, so a limit order needs a contract spec in the client before it can be counted
 * in contracts. A reply then becomes an order id, "ok" or an error text, and a value that cannot
 * stand in a path stops the operation before a request goes out.
 */
#include "venues/gate/orders.hpp"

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

TEST(GateOrderCalls, WholeContractsSignedBySide) {
    struct Case {
        const char* name;
        Result<SignedCall> call;
        SignedCall expected;
    };
    // Direction lives only in the sign of size: 3 contracts are 3 for a buy and -3 for a sell. The
    // count comes from the second argument, and the quantity 0.0003 appears nowhere in the body. A
    // close is price 0, size 0 and ioc together with the close flag. For leverage 10 the query
    // carries leverage=0 and puts the 10 in cross_leverage_limit, with an empty body. Body keys
    // are in alphabetical order.
    const Case cases[] = {
        {"buy",
         gate::place_limit_call({"BTC_USDT", "64000.5", "0.0003", 10, true}, 3),
         {"POST", "/futures/usdt/orders", "",
          R"({"contract":"BTC_USDT","price":"64000.5","size":3,"tif":"gtc"})"}},
        {"a sell of 3 is size -3",
         gate::place_limit_call({"BTC_USDT", "64000.5", "0.0003", 10, false}, 3),
         {"POST", "/futures/usdt/orders", "",
          R"({"contract":"BTC_USDT","price":"64000.5","size":-3,"tif":"gtc"})"}},
        {"close",
         gate::close_position_call("BTC_USDT"),
         {"POST", "/futures/usdt/orders", "",
          R"({"close":true,"contract":"BTC_USDT","price":"0","size":0,"tif":"ioc"})"}},
        {"leverage in the path with leverage 0",
         gate::set_leverage_call("BTC_USDT", 10),
         {"POST", "/futures/usdt/positions/BTC_USDT/leverage", "leverage=0&cross_leverage_limit=10", ""}},
        {"cancel", gate::cancel_order_call("15675394"), {"DELETE", "/futures/usdt/orders/15675394", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the test on a failed build, because the next line dereferences the result.
        ASSERT_TRUE(c.call);
        EXPECT_EQ(*c.call, c.expected);
    }
}

TEST(GateOrderCalls, PathValuesMustBePlain) {
    // The symbol becomes a path segment, and its slash would split it in two. The error quotes the
    // whole value.
    const auto leverage = gate::set_leverage_call("BTC/USDT", 10);
    ASSERT_FALSE(leverage);
    EXPECT_EQ(leverage.error().text, "недопустимое значение: BTC/USDT");
    // Once dot segments are resolved, this id would name order 2 instead.
    const auto cancel = gate::cancel_order_call("1/../2");
    ASSERT_FALSE(cancel);
    EXPECT_EQ(cancel.error().text, "недопустимое значение: 1/../2");
}

TEST(GateOrderCalls, IdIsTheTextOfTheAnswersId) {
    struct Case {
        const char* payload;
        std::optional<std::string> id;
    };
    // A number and a string give the same id text. An empty string gives no id, just as a missing
    // member does.
    const Case cases[] = {
        {R"({"id":15675394,"contract":"BTC_USDT","size":-3})", "15675394"},
        {R"({"id":"15675394"})", "15675394"},
        {R"({"id":""})", std::nullopt},
        {R"({"contract":"BTC_USDT"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(gate::read_place_reply(boost::json::parse(c.payload)), c.id);
    }
}

TEST_F(LoopbackOrderArmTest, GateArmsSendTheirRequestsAndReadTheReply) {
    // The inner lambda copies the order because it runs after place has returned, when a reference
    // to the parameter would dangle.
    auto place = [this](LimitOrder order) {
        return [this, order](VenueClient& c) { return run(place_limit_order(c, order)); };
    };
    // One contract is 0.0001 BTC here, so 0.0003 BTC becomes 0.0003 / 0.0001 = 3 contracts.
    const auto with_spec = [](VenueClient& c) { c.set_contract_spec("BTC_USDT", {0.0001, 0}); };
    // A row holds the operation, the queued replies, the expected requests and the outcome text.
    // Where the replies and requests are both empty, the operation must fail before sending. A
    // refusal joins the label, the message and the HTTP status into one text.
    run_rows(
        "gate_usdt", Endpoint::GateRest, {{"KEY", "SIGN", "Timestamp"}},
        {
            {"a sell of 3 contracts",
             place({"BTC_USDT", "64000.5", "0.0003", 10, false}),
             {json_reply(201, R"({"id":15675394,"contract":"BTC_USDT","size":-3,"status":"open"})")},
             {{"POST", "/api/v4/futures/usdt/orders",
               R"({"contract":"BTC_USDT","price":"64000.5","size":-3,"tif":"gtc"})"}},
             "id 15675394",
             true,
             with_spec},
            {"halves round away from zero",
             place({"BTC_USDT", "64000.5", "0.5", 10, true}),
             {json_reply(201, R"({"id":15675395})")},
             {{"POST", "/api/v4/futures/usdt/orders",
               R"({"contract":"BTC_USDT","price":"64000.5","size":1,"tif":"gtc"})"}},
             "id 15675395",
             true,
             [](VenueClient& c) {
                 // A contract of 1 BTC turns 0.5 BTC into half a contract, which goes out as size
                 // 1.
                 c.set_contract_spec("BTC_USDT", {1.0, 1});
             }},
            {"refused",
             place({"BTC_USDT", "64000.5", "0.0003", 10, true}),
             {json_reply(400, R"({"label":"INSUFFICIENT_AVAILABLE","message":"balance not enough"})")},
             {{"POST", "/api/v4/futures/usdt/orders",
               R"({"contract":"BTC_USDT","price":"64000.5","size":3,"tif":"gtc"})"}},
             "error: INSUFFICIENT_AVAILABLE: balance not enough (HTTP 400 Bad Request)",
             true,
             with_spec},
            {"quantity 0 sends nothing",
             place({"BTC_USDT", "64000.5", "0", 10, true}),
             {},
             {},
             "error: размер должен быть > 0"},
            {"contracts not loaded yet",
             place({"BTC_USDT", "64000.5", "0.0003", 10, true}),
             {},
             {},
             "error: контракты ещё не загружены, повтори через секунду",
             false},
            {"close",
             [this](VenueClient& c) {
                 // The quantity 0.0003 does not reach the body, which asks for a full close with
                 // size 0. That is why this row sets no contract spec.
                 return run(close_position(c, {"BTC_USDT", "0.0003", true}));
             },
             {json_reply(201, R"({"id":15675396,"status":"finished"})")},
             {{"POST", "/api/v4/futures/usdt/orders",
               R"({"close":true,"contract":"BTC_USDT","price":"0","size":0,"tif":"ioc"})"}},
             "ok"},
            {"leverage",
             [this](VenueClient& c) { return run(set_leverage(c, "BTC_USDT", 20)); },
             {json_reply(200, R"({"contract":"BTC_USDT","leverage":"0","cross_leverage_limit":"20"})")},
             {{"POST", "/api/v4/futures/usdt/positions/BTC_USDT/leverage?leverage=0&cross_leverage_limit=20",
               ""}},
             "ok"},
            {"leverage with a slash in the symbol sends nothing",
             [this](VenueClient& c) { return run(set_leverage(c, "BTC/USDT", 20)); },
             {},
             {},
             "error: недопустимое значение: BTC/USDT"},
            {"cancel",
             [this](VenueClient& c) { return run(cancel_order(c, "BTC_USDT", "15675394")); },
             {json_reply(200, R"({"id":15675394,"status":"finished","finish_as":"cancelled"})")},
             {{"DELETE", "/api/v4/futures/usdt/orders/15675394", ""}},
             "ok"},
            {"cancel with a slash in the id sends nothing",
             [this](VenueClient& c) { return run(cancel_order(c, "BTC_USDT", "1/2")); },
             {},
             {},
             "error: недопустимое значение: 1/2"},
        });
}

}  // namespace
}  // namespace dudovevo
