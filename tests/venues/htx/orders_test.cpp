/*
 * Checks the HTX linear swap orders in two stages. The first tests compare the calls that the
 * builders return and the order id read from a reply. The last one runs place, close, leverage and
 * cancel through the dispatch functions against a loopback server, where quantities in coins must
 * first be turned into whole contracts. That conversion needs the contract spec, so without one a
 * place or close is refused and nothing is sent.
 */
#include "venues/htx/orders.hpp"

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

// Volume and lever_rate must be JSON numbers, while the price and the order id stay texts. The
// volume is the separate contract count given to the builder: the order's own quantity "0.005"
// does not appear in the body. Closing takes the side of the position, so a long gives "sell" and
// a short gives "buy".
TEST(HtxOrderCalls, IntegersForVolumeAndLeverage) {
    struct Case {
        const char* name;
        SignedCall call;
        SignedCall expected;
    };
    const Case cases[] = {
        {"buy",
         htx::place_limit_call({"BTC-USDT", "64000.5", "0.005", 10, true}, 5),
         {"POST", "/linear-swap-api/v1/swap_cross_order", "",
          R"({"contract_code":"BTC-USDT","direction":"buy","lever_rate":10,"offset":"both","order_price_type":"limit","price":"64000.5","volume":5})"}},
        {"sell",
         htx::place_limit_call({"ETH-USDT", "3000", "1", 3, false}, 100),
         {"POST", "/linear-swap-api/v1/swap_cross_order", "",
          R"({"contract_code":"ETH-USDT","direction":"sell","lever_rate":3,"offset":"both","order_price_type":"limit","price":"3000","volume":100})"}},
        {"close a long sells",
         htx::close_position_call("BTC-USDT", true, 3),
         {"POST", "/linear-swap-api/v1/swap_cross_lightning_close_position", "",
          R"({"contract_code":"BTC-USDT","direction":"sell","volume":3})"}},
        {"close a short buys",
         htx::close_position_call("BTC-USDT", false, 3),
         {"POST", "/linear-swap-api/v1/swap_cross_lightning_close_position", "",
          R"({"contract_code":"BTC-USDT","direction":"buy","volume":3})"}},
        {"leverage as a number",
         htx::set_leverage_call("BTC-USDT", 20),
         {"POST", "/linear-swap-api/v1/swap_cross_switch_lever_rate", "",
          R"({"contract_code":"BTC-USDT","lever_rate":20})"}},
        {"cancel",
         htx::cancel_order_call("BTC-USDT", "784017187857760256"),
         {"POST", "/linear-swap-api/v1/swap_cross_cancel", "",
          R"({"contract_code":"BTC-USDT","order_id":"784017187857760256"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole call, so a change of method, path, query or body fails the row.
        EXPECT_EQ(c.call, c.expected);
    }
}

// The numeric order_id is never used as a fallback. An id such as 784017187857760256 is above
// 2^53, where a reader that goes through double would lose its last digits, and a cancel would
// then name another order.
TEST(HtxOrderCalls, IdOnlyFromTheTextMember) {
    struct Case {
        const char* payload;
        std::optional<std::string> id;
    };
    const Case cases[] = {
        {R"({"order_id":784017187857760256,"order_id_str":"784017187857760256"})", "784017187857760256"},
        {R"({"order_id":784017187857760256})", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(htx::read_place_reply(boost::json::parse(c.payload)), c.id);
    }
}

// Wraps the data in the success envelope. The text is spliced in as it is, so it must be valid
// JSON itself.
FakeResponse htx_reply(const std::string& data) {
    return json_reply(200, R"({"status":"ok","data":)" + data + R"(,"ts":1700000000000})");
}

// Each row gives a name, the operation, the queued replies, the requests expected at the server
// and the outcome as text. Rows with no replies and no requests show that a refusal comes before
// any traffic.
TEST_F(LoopbackOrderArmTest, HtxArmsSendTheirRequestsAndReadTheReply) {
    // The inner lambda holds its own copy of the order, because it runs later, when the parameter
    // of the outer one is gone.
    auto place = [this](LimitOrder order) {
        return [this, order](VenueClient& c) { return run(place_limit_order(c, order)); };
    };
    const LimitOrder buy{"BTC-USDT", "64000.5", "0.005", 10, true};
    const std::string place_body =
        R"({"contract_code":"BTC-USDT","direction":"buy","lever_rate":10,"offset":"both","order_price_type":"limit","price":"64000.5","volume":5})";
    // A contract size of 0.001 and no decimals: 0.005 coins become a volume of 5, and the 0.003 of
    // the close becomes 3.
    const auto with_spec = [](VenueClient& c) { c.set_contract_spec("BTC-USDT", {0.001, 0}); };
    auto close = [this](MarketClose c) {
        return [this, c](VenueClient& client) { return run(close_position(client, c)); };
    };
    // The expected targets stop at "?", where the query with the three signing parameters begins.
    // HTX reports a refused order with HTTP 200 and "status":"error", so the outcome has to come
    // from the body. A placed order returns its id, while a close says just "ok" even though its
    // reply has an order_id_str. The rows that expect the "not loaded" error pass false and set no
    // contract spec.
    run_rows(
        "htx_linear", Endpoint::HtxFuturesRest, {{}, {"AccessKeyId", "Timestamp", "Signature"}},
        {
            {"place takes the order_id_str",
             place(buy),
             {htx_reply(R"({"order_id":784017187857760256,"order_id_str":"784017187857760256"})")},
             {{"POST", "/linear-swap-api/v1/swap_cross_order?", place_body, true}},
             "id 784017187857760256",
             true,
             with_spec},
            {"place refused",
             place(buy),
             {json_reply(
                 200,
                 R"({"status":"error","err_code":1047,"err_msg":"Insufficient margin available.","ts":1})")},
             {{"POST", "/linear-swap-api/v1/swap_cross_order?", place_body, true}},
             "error: 1047: Insufficient margin available. (HTTP 200 OK)",
             true,
             with_spec},
            {"quantity 0 sends nothing",
             place({"BTC-USDT", "64000.5", "0", 10, true}),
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
             close({"BTC-USDT", "0.003", true}),
             {htx_reply(R"({"order_id":1,"order_id_str":"1"})")},
             {{"POST", "/linear-swap-api/v1/swap_cross_lightning_close_position?",
               R"({"contract_code":"BTC-USDT","direction":"sell","volume":3})", true}},
             "ok",
             true,
             with_spec},
            {"close with quantity 0 sends nothing",
             close({"BTC-USDT", "0", true}),
             {},
             {},
             "error: размер должен быть > 0"},
            {"close before the contracts loaded",
             close({"BTC-USDT", "0.003", true}),
             {},
             {},
             "error: контракты ещё не загружены, повтори через секунду",
             false},
            {"leverage",
             [this](VenueClient& c) { return run(set_leverage(c, "BTC-USDT", 20)); },
             {htx_reply(R"({"contract_code":"BTC-USDT","lever_rate":20})")},
             {{"POST", "/linear-swap-api/v1/swap_cross_switch_lever_rate?",
               R"({"contract_code":"BTC-USDT","lever_rate":20})", true}},
             "ok"},
            {"cancel",
             [this](VenueClient& c) { return run(cancel_order(c, "BTC-USDT", "784017187857760256")); },
             {htx_reply(R"({"errors":[],"successes":"784017187857760256"})")},
             {{"POST", "/linear-swap-api/v1/swap_cross_cancel?",
               R"({"contract_code":"BTC-USDT","order_id":"784017187857760256"})", true}},
             "ok"},
        });
}

}  // namespace
}  // namespace dudovevo
