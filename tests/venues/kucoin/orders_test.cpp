/*
 * Checks KuCoin futures orders first as pure builders and readers, then through the dispatch
 * functions against a loopback server. For a limit order the coin quantity is turned into whole
 * contracts with the cached contract size, and the builder gets that count and the time in
 * milliseconds as arguments. The time becomes clientOid, so the expected bodies hold a fixed clock
 * value. Rows of the server test list the call, the replies to serve, the requests expected and
 * the result as text.
 */
#include "venues/kucoin/orders.hpp"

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

TEST(KucoinOrderCalls, ClientOidFromTheClockAndWholeContracts) {
    struct Case {
        const char* name;
        Result<SignedCall> call;
        SignedCall expected;
    };
    // The builder writes the contract count it is given and not the order's own quantity: 0.005
    // goes out as size 5 and 1 as size 100.
    const Case cases[] = {
        {"buy",
         kucoin::place_limit_call({"XBTUSDTM", "64000", "0.005", 10, true}, 5, 1700000000123),
         {"POST", "/api/v1/orders", "",
          R"({"clientOid":"1700000000123","leverage":10,"price":"64000","side":"buy","size":5,"symbol":"XBTUSDTM","timeInForce":"GTC","type":"limit"})"}},
        {"sell",
         kucoin::place_limit_call({"ETHUSDTM", "3000.5", "1", 3, false}, 100, 42),
         {"POST", "/api/v1/orders", "",
          R"({"clientOid":"42","leverage":3,"price":"3000.5","side":"sell","size":100,"symbol":"ETHUSDTM","timeInForce":"GTC","type":"limit"})"}},
        {"close",
         kucoin::close_position_call("XBTUSDTM", 1700000000123),
         {"POST", "/api/v1/orders", "",
          R"({"clientOid":"1700000000123","closeOrder":true,"symbol":"XBTUSDTM","type":"market"})"}},
        {"cancel",
         kucoin::cancel_order_call("5bd6e9286d99522a52e458de"),
         {"DELETE", "/api/v1/orders/5bd6e9286d99522a52e458de", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.call);
        EXPECT_EQ(*c.call, c.expected);
    }
    // Kept out of the table, whose rows must all succeed. The id becomes part of the URL path,
    // where a slash would change the target.
    const auto cancel = kucoin::cancel_order_call("a/b");
    ASSERT_FALSE(cancel);
    EXPECT_EQ(cancel.error().text, "недопустимое значение: a/b");
}

TEST(KucoinOrderCalls, IdOnlyWhenAText) {
    struct Case {
        const char* payload;
        std::optional<std::string> id;
    };
    // A numeric orderId is not turned into text, and a null reply is accepted as having no id.
    const Case cases[] = {
        {R"({"orderId":"5bd6e9286d99522a52e458de"})", "5bd6e9286d99522a52e458de"},
        {R"({"orderId":7})", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(kucoin::read_place_reply(boost::json::parse(c.payload)), c.id);
    }
}

// Wraps data in the success envelope. The argument is pasted in raw, so it must be valid JSON
// already; the reply with another code is built with json_reply directly.
FakeResponse kucoin_reply(const std::string& data) {
    return json_reply(200, R"({"code":"200000","data":)" + data + "}");
}

TEST_F(LoopbackOrderArmTest, KucoinArmsSendTheirRequestsAndReadTheReply) {
    // The inner lambda copies order, because the parameter is gone by the time run_rows calls it.
    auto place = [this](LimitOrder order) {
        return [this, order](VenueClient& c) { return run(place_limit_order(c, order)); };
    };
    const LimitOrder buy{"XBTUSDTM", "64000", "0.005", 10, true};
    const std::string place_body =
        R"({"clientOid":"1700000000123","leverage":10,"price":"64000","side":"buy","size":5,"symbol":"XBTUSDTM","timeInForce":"GTC","type":"limit"})";
    // One contract is 0.001 coins, so 0.005 / 0.001 = 5 contracts, the size in place_body.
    const auto with_spec = [](VenueClient& c) { c.set_contract_spec("XBTUSDTM", {0.001, 0}); };
    // Rows with empty reply and request lists expect that nothing is sent. The refused order still
    // arrives with HTTP 200, so its code 300003 decides. Setting leverage can do without a request
    // because the order body has its own leverage field.
    run_rows(
        "kucoin_usdt", Endpoint::KucoinFuturesRest, {{"KC-API-KEY", "KC-API-SIGN", "KC-API-TIMESTAMP"}},
        {
            {"place takes the orderId",
             place(buy),
             {kucoin_reply(R"({"orderId":"5bd6e9286d99522a52e458de"})")},
             {{"POST", "/api/v1/orders", place_body}},
             "id 5bd6e9286d99522a52e458de",
             true,
             with_spec},
            {"place refused",
             place(buy),
             {json_reply(200, R"({"code":"300003","msg":"Balance insufficient"})")},
             {{"POST", "/api/v1/orders", place_body}},
             "error: 300003: Balance insufficient (HTTP 200 OK)",
             true,
             with_spec},
            {"quantity that is no number sends nothing",
             place({"XBTUSDTM", "64000", "x", 10, true}),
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
                 // The quantity 0.005 is not used: the request sets closeOrder and has no size, so
                 // it closes the whole position.
                 return run(close_position(c, {"XBTUSDTM", "0.005", true}));
             },
             {kucoin_reply(R"({"orderId":"5bd6e9286d99522a52e458df"})")},
             {{"POST", "/api/v1/orders",
               R"({"clientOid":"1700000000123","closeOrder":true,"symbol":"XBTUSDTM","type":"market"})"}},
             "ok"},
            {"leverage sends nothing",
             [this](VenueClient& c) { return run(set_leverage(c, "XBTUSDTM", 20)); },
             {},
             {},
             "ok"},
            {"cancel",
             [this](VenueClient& c) { return run(cancel_order(c, "XBTUSDTM", "5bd6e9286d99522a52e458de")); },
             {kucoin_reply(R"({"cancelledOrderIds":["5bd6e9286d99522a52e458de"]})")},
             {{"DELETE", "/api/v1/orders/5bd6e9286d99522a52e458de", ""}},
             "ok"},
            {"cancel with a slash in the id sends nothing",
             [this](VenueClient& c) { return run(cancel_order(c, "XBTUSDTM", "../x")); },
             {},
             {},
             "error: недопустимое значение: ../x"},
        });
}

}  // namespace
}  // namespace dudovevo
