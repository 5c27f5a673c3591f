/*
 * Checks MEXC orders at two levels. The first tests build signed calls and read reply payloads
 * with no network, comparing the exact body text. The loopback test then runs the dispatch
 * functions against a fake server and compares the requests sent and the outcome. That path turns
 * a coin quantity into contracts before the body is built, which is why the direct tests pass the
 * contract count as a separate argument.
 */
#include "venues/mexc/orders.hpp"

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

// Bodies are compared as text, so key order and number format both matter. The keys stand in
// alphabetical order.
TEST(MexcOrderCalls, NumbersWhereTheVenueTakesNumbers) {
    struct Case {
        const char* name;
        SignedCall call;
        SignedCall expected;
    };
    // "side" joins direction and intent: 1 and 3 open by buying and selling, 4 closes a long and 2
    // closes a short. The contract count arrives as text and leaves as a number: placing turns "5"
    // into 5 and "0.50" into 0.5, while closing turns "5" into 5.0. A price that does not parse is
    // written as 0. Closing orders carry price 0, reduceOnly and type 5, and no leverage.
    const Case cases[] = {
        {"buy",
         mexc::place_limit_call({"BTC_USDT", "64000.5", "0.0005", 10, true}, "5"),
         {"POST", "/api/v1/private/order/create", "",
          R"({"leverage":10,"openType":2,"positionType":"both","price":64000.5,"side":1,"sideType":"buy","symbol":"BTC_USDT","type":1,"vol":5})"}},
        {"sell with a price that is no number",
         mexc::place_limit_call({"ETH_USDT", "x", "1", 3, false}, "0.50"),
         {"POST", "/api/v1/private/order/create", "",
          R"({"leverage":3,"openType":2,"positionType":"both","price":0,"side":3,"sideType":"sell","symbol":"ETH_USDT","type":1,"vol":0.5})"}},
        {"close a long",
         mexc::close_position_call("BTC_USDT", true, "5"),
         {"POST", "/api/v1/private/order/create", "",
          R"({"openType":2,"positionType":"both","price":0,"reduceOnly":true,"side":4,"sideType":"sell","symbol":"BTC_USDT","type":5,"vol":5.0})"}},
        {"close a short",
         mexc::close_position_call("BTC_USDT", false, "2.50"),
         {"POST", "/api/v1/private/order/create", "",
          R"({"openType":2,"positionType":"both","price":0,"reduceOnly":true,"side":2,"sideType":"buy","symbol":"BTC_USDT","type":5,"vol":2.5})"}},
        {"cancel takes a list of one number",
         mexc::cancel_order_call(739113508367659008u),
         {"POST", "/api/v1/private/order/cancel", "", "[739113508367659008]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call, c.expected);
    }
}

// The id may come as text or as a number and both give the same text. This id is above 2^53, so a
// trip through a double could change its digits; it has to stay a 64-bit integer.
TEST(MexcOrderCalls, PlaceIdAndCancelElementCheck) {
    EXPECT_EQ(mexc::read_place_reply(boost::json::parse(R"({"orderId":"739113508367659008","ts":1})")),
              "739113508367659008");
    EXPECT_EQ(mexc::read_place_reply(boost::json::parse(R"({"orderId":739113508367659008})")),
              "739113508367659008");
    // A payload with no id gives nullopt, not an empty id.
    EXPECT_EQ(mexc::read_place_reply(boost::json::parse("null")), std::nullopt);

    struct Case {
        const char* payload;
        std::optional<std::string> error;  // none: the cancel succeeded
    };
    // The cancel result sits in the list's element. A nonzero errorCode, as number or text,
    // becomes "code: message", and a missing errorMsg leaves the part after the colon empty. An
    // empty list or an object instead of a list has no element to refuse the cancel, so both count
    // as success.
    const Case cases[] = {
        {R"([{"orderId":1,"errorCode":0,"errorMsg":"success"}])", std::nullopt},
        {R"([{"orderId":1,"errorCode":2040,"errorMsg":"order not exist"}])", "2040: order not exist"},
        {R"([{"orderId":1,"errorCode":"2041"}])", "2041: "},
        {R"([])", std::nullopt},
        {R"({"errorCode":5})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const auto r = mexc::read_cancel_reply(boost::json::parse(c.payload));
        EXPECT_EQ(r.has_value(), !c.error.has_value());
        if (c.error) {
            EXPECT_EQ(r.error().text, *c.error);
        }
    }
}

// Wraps data, which must itself be valid JSON, in the venue's success envelope. Rows that test a
// refused envelope build their reply with json_reply instead.
FakeResponse mexc_reply(const std::string& data) {
    return json_reply(200, R"({"success":true,"code":0,"data":)" + data + "}");
}

TEST_F(LoopbackOrderArmTest, MexcArmsSendTheirRequestsAndReadTheReply) {
    // The returned lambda runs later, inside run_rows, so it keeps its own copy of the order
    // instead of a reference to an argument that is gone by then.
    auto place = [this](LimitOrder order) {
        return [this, order](VenueClient& c) { return run(place_limit_order(c, order)); };
    };
    auto close = [this](MarketClose c) {
        // The parameter is named client because a lambda parameter may not share the name of the
        // captured c.
        return [this, c](VenueClient& client) { return run(close_position(client, c)); };
    };
    auto cancel = [this](std::string id) {
        // The symbol goes to the dispatch call but not into the MEXC body, which holds the id
        // alone.
        return [this, id](VenueClient& c) { return run(cancel_order(c, "BTC_USDT", id)); };
    };
    // With a contract size of 0.0001, 0.0005 coins make 5 contracts, the "vol" in place_body.
    const LimitOrder buy{"BTC_USDT", "64000.5", "0.0005", 10, true};
    const std::string place_body =
        R"({"leverage":10,"openType":2,"positionType":"both","price":64000.5,"side":1,"sideType":"buy","symbol":"BTC_USDT","type":1,"vol":5})";
    const auto with_spec = [](VenueClient& c) { c.set_contract_spec("BTC_USDT", {0.0001, 0}); };
    // A row gives its name, the operation, the server's replies, the expected requests and the
    // outcome as text, then optionally a flag, false in the rows that expect the "not loaded"
    // error, and a client setup step. Empty reply and request lists mean the operation must end
    // before anything is sent. Leverage is such a case and still succeeds, since the place body
    // carries it. A refused envelope adds the HTTP status to the error; a refused cancel element
    // inside a successful envelope does not.
    run_rows(
        "mexc_usdt", Endpoint::MexcRest, {{"ApiKey", "Request-Time", "Signature"}},
        {
            {"place takes the orderId",
             place(buy),
             {mexc_reply(R"({"orderId":"739113508367659008","ts":1700000000000})")},
             {{"POST", "/api/v1/private/order/create", place_body}},
             "id 739113508367659008",
             true,
             with_spec},
            {"place refused",
             place(buy),
             {json_reply(200, R"({"success":false,"code":2005,"message":"Balance insufficient"})")},
             {{"POST", "/api/v1/private/order/create", place_body}},
             "error: 2005: Balance insufficient (HTTP 200 OK)",
             true,
             with_spec},
            {"quantity 0 sends nothing",
             place({"BTC_USDT", "64000.5", "0", 10, true}),
             {},
             {},
             "error: размер должен быть > 0"},
            {"contracts not loaded yet",
             place(buy),
             {},
             {},
             "error: контракты ещё не загружены, повтори через секунду",
             false},
            {"close a long",
             close({"BTC_USDT", "0.0005", true}),
             {mexc_reply(R"({"orderId":"739113508367659009"})")},
             {{"POST", "/api/v1/private/order/create",
               R"({"openType":2,"positionType":"both","price":0,"reduceOnly":true,"side":4,"sideType":"sell","symbol":"BTC_USDT","type":5,"vol":5.0})"}},
             "ok",
             true,
             with_spec},
            {"close before the contracts loaded",
             close({"BTC_USDT", "0.0005", true}),
             {},
             {},
             "error: контракты ещё не загружены, повтори через секунду",
             false},
            {"leverage sends nothing",
             [this](VenueClient& c) { return run(set_leverage(c, "BTC_USDT", 20)); },
             {},
             {},
             "ok"},
            {"cancel",
             cancel("739113508367659008"),
             {mexc_reply(R"([{"orderId":739113508367659008,"errorCode":0,"errorMsg":"success"}])")},
             {{"POST", "/api/v1/private/order/cancel", "[739113508367659008]"}},
             "ok"},
            {"cancel refused for the order",
             cancel("739113508367659008"),
             {mexc_reply(
                 R"([{"orderId":739113508367659008,"errorCode":2040,"errorMsg":"order not exist"}])")},
             {{"POST", "/api/v1/private/order/cancel", "[739113508367659008]"}},
             "error: 2040: order not exist"},
            {"an id that is no number sends nothing",
             cancel("abc"),
             {},
             {},
             "error: неверный id ордера: abc"},
        });
}

}  // namespace
}  // namespace dudovevo
