/*
 * Checks Hyperliquid spot orders from price and size text up to placing, selling, cancelling and
 * listing through a client. The pair cache filled in SetUp links each symbol to its coin name,
 * asset number and size decimals; actions use the asset number, while mids and open orders are
 * looked up by coin. Replies are queued on the fake server before a call, and the recorded request
 * is then compared with the expected action. Unknown pairs and bad ids are refused before anything
 * is sent, which the request counts show.
 */
#include "venues/hyperliquid/spot_orders.hpp"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>
#include <string>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/hyperliquid/actions.hpp"
#include "venues/spot_arm_fixture.hpp"

namespace dudovevo {
namespace {

using namespace spot_arms;

// The capital letters make it visible that the openOrders request sends the address in lower case.
constexpr const char* kWallet = "0xABCDEF0000000000000000000000000000000001";
constexpr const char* kAgentKey = "0x0000000000000000000000000000000000000000000000000000000000000001";

class HlSpotOrderTest : public SpotArmTest {
  protected:
    void SetUp() override {
        // This override hides the base version, so that has to be called by name, before its
        // server is used to redirect the API base.
        SpotArmTest::SetUp();
        point_at_fake({Endpoint::HyperliquidApi});
        client_ = client_of("hl_spot", kWallet, kAgentKey);
        // Symbol, then coin, asset and size decimals. For PURR/USDC the coin equals the symbol,
        // but HYPE/USDC is known as @107, so only the HYPE rows show a mix-up of the two names.
        pairs_.set_hl_spot_pairs({{"PURR/USDC", {"PURR/USDC", 10000, 0}}, {"HYPE/USDC", {"@107", 10107, 2}}});
    }
    // The action of a signed exchange request, members sorted.
    static std::string sent_action(const RecordedRequest& sent) {
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.target, "/exchange");
        auto body = parse_json(sent.body);
        EXPECT_TRUE(body) << sent.body;
        // An empty string matches no expected action, so the caller's comparison fails instead of
        // an error result being dereferenced.
        if (!body) return "";
        EXPECT_NE(json_member(*body, "signature"), nullptr);
        const auto* action = json_member(*body, "action");
        return action != nullptr ? write_json_sorted(*action) : "";
    }
    // Members are spelled in alphabetical order to match the sorted writer in sent_action, not the
    // signing order. asset goes in unquoted, as a number, while price and size are JSON strings.
    static std::string order_action(const char* asset, bool buy, const char* price, const char* size,
                                    const char* tif) {
        return std::string(R"({"grouping":"na","orders":[{"a":)") + asset + R"(,"b":)" +
               (buy ? "true" : "false") + R"(,"p":")" + price + R"(","r":false,"s":")" + size +
               R"(","t":{"limit":{"tif":")" + tif + R"("}}}],"type":"order"})";
    }
    std::unique_ptr<VenueClient> client_;
};

// Spot prices keep five figures, then 8 minus sz_decimals places, where perpetuals use 6. So
// 0.00123456 with 6 is first 0.0012346, then has two places left and becomes "0". With 8 no places
// are left and 0.5 rounds up to "1". Sizes are truncated, so they cannot exceed what was asked:
// 0.999 with no decimals is "0".
TEST_F(HlSpotOrderTest, PricesKeepFiveFiguresAndSizesAreCutDown) {
    struct Case {
        double price;
        std::uint32_t sz_decimals;
        const char* expected;
    };
    const Case prices[] = {
        {123.4567, 2, "123.46"},
        {0.00123456, 0, "0.0012346"},
        // 8 - 6 decimals leave nothing of 0.0012346.
        {0.00123456, 6, "0"},
        {65432.1, 5, "65432"},
        {0.5, 8, "1"},
        {0, 2, "0"},
    };
    for (const Case& c : prices) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(hyperliquid::hl_spot_price_text(c.price, c.sz_decimals), c.expected);
    }
    EXPECT_EQ(hyperliquid::hl_spot_size_text(1.239, 2), "1.23");
    EXPECT_EQ(hyperliquid::hl_spot_size_text(0.999, 0), "0");
    EXPECT_EQ(hyperliquid::hl_spot_size_text(12, 0), "12");
}

TEST_F(HlSpotOrderTest, ActionsNameThePairsAsset) {
    const auto order = hyperliquid::hl_spot_order_action(pairs_, "HYPE/USDC", true, 123.4567, 1.239, "Gtc");
    ASSERT_TRUE(order) << order.error().text;
    // The signed order of the members.
    EXPECT_EQ(boost::json::serialize(hyperliquid::action_to_json(*order)),
              R"({"type":"order","orders":[{"a":10107,"b":true,"p":"123.46","s":"1.23","r":false,)"
              R"("t":{"limit":{"tif":"Gtc"}}}],"grouping":"na"})");
    const auto cancel = hyperliquid::hl_spot_cancel_action(pairs_, "PURR/USDC", "77");
    ASSERT_TRUE(cancel) << cancel.error().text;
    EXPECT_EQ(boost::json::serialize(hyperliquid::action_to_json(*cancel)),
              R"({"type":"cancel","cancels":[{"a":10000,"o":77}]})");
    // A pair the cache does not hold never trades asset 10000.
    expect_refusal(hyperliquid::hl_spot_order_action(pairs_, "FOO/USDC", true, 1, 1, "Gtc"),
                   "HyperLiquid: пара FOO/USDC не найдена");
    expect_refusal(hyperliquid::hl_spot_cancel_action(pairs_, "FOO/USDC", "77"),
                   "HyperLiquid: пара FOO/USDC не найдена");
    expect_refusal(hyperliquid::hl_spot_cancel_action(pairs_, "PURR/USDC", "abc"), "неверный id ордера: abc");
    EXPECT_EQ(write_json_sorted(hyperliquid::hl_open_orders_request(kWallet)),
              R"({"type":"openOrders","user":"0xabcdef0000000000000000000000000000000001"})");
}

TEST_F(HlSpotOrderTest, OpenOrderReaderGoesThroughTheCoinMap) {
    const auto by_coin = pairs_.hl_pairs_by_coin();
    EXPECT_EQ(by_coin, (std::map<std::string, std::string, std::less<>>{{"@107", "HYPE/USDC"},
                                                                        {"PURR/USDC", "PURR/USDC"}}));
    struct Case {
        const char* row;
        std::optional<std::string> expected;
    };
    // Columns are id, pair, side, size, price and the number passed to the reader. Only a capital
    // "B" is a buy; "b" reads as a sell. A row naming the symbol HYPE/USDC is dropped because the
    // map is keyed by coin, and that coin is @107.
    const Case cases[] = {
        {R"({"coin":"@107","side":"B","limitPx":"20.5","sz":"3","oid":9001})",
         "9001 | HYPE/USDC | BUY | 3 | 20.5 | 2"},
        {R"({"coin":"PURR/USDC","side":"A","limitPx":"0.2","sz":"100","oid":9002})",
         "9002 | PURR/USDC | SELL | 100 | 0.2 | 2"},
        {R"({"coin":"@107","side":"b","limitPx":"20","sz":"1","oid":9003})",
         "9003 | HYPE/USDC | SELL | 1 | 20 | 2"},
        {R"({"coin":"@999","side":"B","limitPx":"1","sz":"1","oid":9004})", std::nullopt},
        {R"({"coin":"HYPE/USDC","side":"B","limitPx":"1","sz":"1","oid":9005})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        expect_row(hyperliquid::read_hl_open_order(*parse_json(c.row), by_coin, 2), c.expected);
    }
}

TEST_F(HlSpotOrderTest, PlaceAgainstTheVenue) {
    server_.push_response(json_reply(
        200,
        R"({"status":"ok","response":{"type":"order","data":{"statuses":[{"resting":{"oid":77738308}}]}}})"));
    expect_placed(spot_place(*client_, {"HYPE/USDC", "123.4567", "1.239", 1, true}), "77738308");
    EXPECT_EQ(sent_action(only_request_since(0)), order_action("10107", true, "123.46", "1.23", "Gtc"));

    // Filled at once: no resting order, no id.
    server_.push_response(json_reply(
        200, R"({"status":"ok","response":{"type":"order","data":{"statuses":[{"filled":{"oid":5}}]}}})"));
    expect_placed(spot_place(*client_, {"PURR/USDC", "0.2", "10", 1, false}), std::nullopt);
    EXPECT_EQ(sent_action(only_request_since(1)), order_action("10000", false, "0.2", "10", "Gtc"));

    server_.push_response(json_reply(
        200,
        R"({"status":"ok","response":{"type":"order","data":{"statuses":[{"error":"Insufficient spot balance"}]}}})"));
    expect_refusal(spot_place(*client_, {"PURR/USDC", "0.2", "10", 1, true}), "Insufficient spot balance");

    expect_refusal(spot_place(*client_, {"FOO/USDC", "1", "1", 1, true}),
                   "HyperLiquid: пара FOO/USDC не найдена");
    EXPECT_EQ(server_.requests().size(), 3u);
    // The symbol is recorded as traded even though its order was refused, so the record does not
    // depend on the order succeeding.
    EXPECT_TRUE(pairs_.traded_symbols().contains("FOO/USDC"));
}

TEST_F(HlSpotOrderTest, SellAtMarketGoesFivePercentUnderTheMid) {
    server_.push_response(json_reply(200, R"({"@107":"20.0","PURR/USDC":"0.2"})"));
    server_.push_response(json_reply(
        200, R"({"status":"ok","response":{"type":"order","data":{"statuses":[{"filled":{"oid":1}}]}}})"));
    // The mid is found under @107: 20.0 * 0.95 = 19. The size 1.239 is cut to 1.23, and unlike a
    // perpetual close the order is not marked reduce-only.
    ASSERT_TRUE(spot_sell(*client_, "HYPE/USDC", "1.239"));
    const auto sent = server_.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "/info");
    EXPECT_EQ(sent[0].body, R"({"type":"allMids"})");
    EXPECT_EQ(sent_action(sent[1]), order_action("10107", false, "19", "1.23", "Ioc"));
}

TEST_F(HlSpotOrderTest, SellWithoutAMidSendsNoAction) {
    struct Case {
        const char* mids;
    };
    // In turn: no mid for this coin, a mid of zero, one that is not a number, and a reply that is
    // not an object. All four end in the same error, which names the pair and not the coin.
    const Case cases[] = {{R"({"PURR/USDC":"0.2"})"}, {R"({"@107":"0"})"}, {R"({"@107":"x"})"}, {R"([])"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mids);
        const std::size_t before = server_.requests().size();
        server_.push_response(json_reply(200, c.mids));
        expect_refusal(spot_sell(*client_, "HYPE/USDC", "1"), "нет цены HYPE/USDC");
        const RecordedRequest sent = only_request_since(before);
        EXPECT_EQ(sent.target, "/info");
    }
    // An unknown pair is refused before the mids are asked for, so the total stays at one request
    // per case.
    expect_refusal(spot_sell(*client_, "FOO/USDC", "1"), "HyperLiquid: пара FOO/USDC не найдена");
    EXPECT_EQ(server_.requests().size(), std::size(cases));
}

TEST_F(HlSpotOrderTest, CancelAgainstTheVenue) {
    server_.push_response(
        json_reply(200, R"({"status":"ok","response":{"type":"cancel","data":{"statuses":["success"]}}})"));
    ASSERT_TRUE(spot_cancel(*client_, "HYPE/USDC", "77738308"));
    EXPECT_EQ(sent_action(only_request_since(0)),
              R"({"cancels":[{"a":10107,"o":77738308}],"type":"cancel"})");

    server_.push_response(json_reply(
        200,
        R"({"status":"ok","response":{"type":"cancel","data":{"statuses":[{"error":"Order was never placed"}]}}})"));
    expect_refusal(spot_cancel(*client_, "HYPE/USDC", "1"), "Order was never placed");

    // Neither call reaches the server, so no reply is queued; a leftover one would be handed to
    // the next request.
    expect_refusal(spot_cancel(*client_, "HYPE/USDC", "abc"), "неверный id ордера: abc");
    expect_refusal(spot_cancel(*client_, "FOO/USDC", "1"), "HyperLiquid: пара FOO/USDC не найдена");
    EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(HlSpotOrderTest, OpenOrdersAgainstTheVenue) {
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        std::vector<std::string> rows;
    };
    // BTC is not a coin in the pair cache, so its row is left out without failing the list. A null
    // reply means no orders, but an object is refused, so a malformed answer is not mistaken for
    // an empty list.
    const Case cases[] = {
        {"rows",
         R"([{"coin":"@107","side":"A","limitPx":"25","sz":"2","oid":11},)"
         R"({"coin":"BTC","side":"B","limitPx":"60000","sz":"1","oid":12}])",
         true,
         {"11 | HYPE/USDC | SELL | 2 | 25 | 5"}},
        {"none", "[]", true, {}},
        {"null", "null", true, {}},
        {"not a list", R"({"orders":[]})", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.push_response(json_reply(200, c.reply));
        // Queuing a reply does not add a request, so the count can be taken after it, as long as
        // that is before the call. The request is checked for the refused reply as well.
        const std::size_t before = server_.requests().size();
        const auto list = spot_orders(*client_, 5);
        if (c.ok) {
            ASSERT_TRUE(list) << list.error().text;
            expect_rows(list->rows, c.rows);
        } else {
            expect_refusal(list, "непонятный ответ");
        }
        expect_sent(only_request_since(before),
                    {"POST", "/info",
                     R"({"type":"openOrders","user":"0xabcdef0000000000000000000000000000000001"})"});
    }
}

}  // namespace
}  // namespace dudovevo
