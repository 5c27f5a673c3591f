/*
 * Checks OKX swap orders, first as plain values and then over a fake server. The direct tests
 * compare built calls and ids read from reply payloads. The loopback test goes through the
 * dispatch functions, which turn coins into contracts, send the request and read the envelope and
 * the order's own code. Leverage has its own request here and is not part of the order body.
 */
#include "venues/okx/orders.hpp"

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

// The second argument of place_limit_call is the contract count and is sent exactly as given, so
// "5.0" stays "5.0". The order's own quantity, 0.5 coins there, does not appear in the body, and
// neither does its leverage. Keys stand in alphabetical order, and numbers, leverage included, are
// sent as text.
TEST(OkxOrderCalls, BodiesInKeyOrderWithTextValues) {
    struct Case {
        const char* name;
        SignedCall call;
        SignedCall expected;
    };
    const Case cases[] = {
        {"buy",
         okx::place_limit_call({"BTC-USDT-SWAP", "64000.5", "0.01", 10, true}, "1"),
         {"POST", "/api/v5/trade/order", "",
          R"({"instId":"BTC-USDT-SWAP","ordType":"limit","px":"64000.5","side":"buy","sz":"1","tdMode":"cross"})"}},
        {"sell",
         okx::place_limit_call({"ETH-USDT-SWAP", "3000", "0.5", 3, false}, "5.0"),
         {"POST", "/api/v5/trade/order", "",
          R"({"instId":"ETH-USDT-SWAP","ordType":"limit","px":"3000","side":"sell","sz":"5.0","tdMode":"cross"})"}},
        {"close",
         okx::close_position_call("BTC-USDT-SWAP"),
         {"POST", "/api/v5/trade/close-position", "", R"({"instId":"BTC-USDT-SWAP","mgnMode":"cross"})"}},
        {"leverage as text",
         okx::set_leverage_call("BTC-USDT-SWAP", 10),
         {"POST", "/api/v5/account/set-leverage", "",
          R"({"instId":"BTC-USDT-SWAP","lever":"10","mgnMode":"cross"})"}},
        {"cancel",
         okx::cancel_order_call("BTC-USDT-SWAP", "6254"),
         {"POST", "/api/v5/trade/cancel-order", "", R"({"instId":"BTC-USDT-SWAP","ordId":"6254"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call, c.expected);
    }
}

// Only a text "ordId" in the first element of a list counts. A numeric id gives nullopt, unlike in
// the MEXC reader, and so does an object in place of the list. An empty text is returned as an
// empty id, so callers must tell "" from nullopt.
TEST(OkxOrderCalls, IdOnlyFromAFirstElementText) {
    struct Case {
        const char* payload;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {R"([{"ordId":"312269865356374016","sCode":"0"}])", "312269865356374016"},
        {R"([{"ordId":312269865356374016}])", std::nullopt},
        {R"([{"ordId":""}])", ""},
        {R"([])", std::nullopt},
        {R"({"ordId":"1"})", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(okx::read_place_reply(boost::json::parse(c.payload)), c.id);
    }
}

// Wraps data, which must be valid JSON, in an envelope with code "0", so a refusal in such a reply
// can come only from the element's own sCode.
FakeResponse okx_reply(const std::string& data) {
    return json_reply(200, R"({"code":"0","msg":"","data":)" + data + "}");
}

TEST_F(LoopbackOrderArmTest, OkxArmsSendTheirRequestsAndReadTheReply) {
    // Size "3" is 0.03 coins divided by the 0.01 contract size set in with_spec.
    const std::string place_body =
        R"({"instId":"BTC-USDT-SWAP","ordType":"limit","px":"64000.5","side":"buy","sz":"3","tdMode":"cross"})";
    auto place = [this](LimitOrder order) {
        // Captured by value, as the lambda is called only later by run_rows, after place has
        // returned.
        return [this, order](VenueClient& c) { return run(place_limit_order(c, order)); };
    };
    const LimitOrder buy{"BTC-USDT-SWAP", "64000.5", "0.03", 10, true};
    const auto with_spec = [](VenueClient& c) { c.set_contract_spec("BTC-USDT-SWAP", {0.01, 0}); };
    // A row holds its name, the operation, the replies, the expected requests and the outcome,
    // then optionally a flag, false where the contracts are not loaded, and a client setup. An
    // unlisted symbol is not an error once contracts are loaded: 0.5 coins are sent as
    // "0.50000000", one contract per coin. An empty data list after a place is reported as "no
    // id", not as a failure. A refusal may come from the envelope code or, under code "0", from
    // the element's sCode; both end in the same "code: message" form with the HTTP status.
    run_rows(
        "okx_swap", Endpoint::OkxRest, {{"OK-ACCESS-KEY", "OK-ACCESS-SIGN", "OK-ACCESS-TIMESTAMP"}},
        {
            {"place takes the ordId",
             place(buy),
             {okx_reply(R"([{"ordId":"312269865356374016","clOrdId":"","sCode":"0","sMsg":""}])")},
             {{"POST", "/api/v5/trade/order", place_body}},
             "id 312269865356374016",
             true,
             with_spec},
            {"place refused by the order's own code",
             place(buy),
             {okx_reply(R"([{"ordId":"","sCode":"51008","sMsg":"Insufficient margin"}])")},
             {{"POST", "/api/v5/trade/order", place_body}},
             "error: 51008: Insufficient margin (HTTP 200 OK)",
             true,
             with_spec},
            {"a symbol without a spec counts one contract per coin",
             place({"ETH-USDT-SWAP", "3000", "0.5", 3, false}),
             {okx_reply("[]")},
             {{"POST", "/api/v5/trade/order",
               R"({"instId":"ETH-USDT-SWAP","ordType":"limit","px":"3000","side":"sell","sz":"0.50000000","tdMode":"cross"})"}},
             "no id"},
            {"quantity 0 sends nothing",
             place({"BTC-USDT-SWAP", "64000.5", "0", 10, true}),
             {},
             {},
             "error: размер должен быть > 0"},
            {"quantity that is no number sends nothing",
             place({"BTC-USDT-SWAP", "64000.5", "abc", 10, true}),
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
                 // Quantity and direction are given but do not reach the body: the close request
                 // names only the instrument and margin mode. That is also why this row needs no
                 // contract spec.
                 return run(close_position(c, {"BTC-USDT-SWAP", "0.03", true}));
             },
             {okx_reply(R"([{"instId":"BTC-USDT-SWAP","posSide":"net"}])")},
             {{"POST", "/api/v5/trade/close-position", R"({"instId":"BTC-USDT-SWAP","mgnMode":"cross"})"}},
             "ok"},
            {"leverage",
             [this](VenueClient& c) { return run(set_leverage(c, "BTC-USDT-SWAP", 20)); },
             {okx_reply(R"([{"lever":"20"}])")},
             {{"POST", "/api/v5/account/set-leverage",
               R"({"instId":"BTC-USDT-SWAP","lever":"20","mgnMode":"cross"})"}},
             "ok"},
            {"leverage refused",
             [this](VenueClient& c) { return run(set_leverage(c, "BTC-USDT-SWAP", 200)); },
             {json_reply(200, R"({"code":"59102","msg":"Leverage exceeds the maximum","data":[]})")},
             {{"POST", "/api/v5/account/set-leverage",
               R"({"instId":"BTC-USDT-SWAP","lever":"200","mgnMode":"cross"})"}},
             "error: 59102: Leverage exceeds the maximum (HTTP 200 OK)"},
            {"cancel",
             [this](VenueClient& c) { return run(cancel_order(c, "BTC-USDT-SWAP", "312269865356374016")); },
             {okx_reply(R"([{"ordId":"312269865356374016","sCode":"0","sMsg":""}])")},
             {{"POST", "/api/v5/trade/cancel-order",
               R"({"instId":"BTC-USDT-SWAP","ordId":"312269865356374016"})"}},
             "ok"},
        });
}

}  // namespace
}  // namespace dudovevo
