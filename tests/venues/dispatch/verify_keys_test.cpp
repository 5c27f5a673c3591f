/*
 * Checks how a venue's API keys are tried out: which request key_check_arm picks, and what message
 * key_check_reply_text makes of the answer. The arm carries the road, the call and the success
 * text, and the message depends on the arm and the parsed payload together. A payload that shows
 * hedge mode must turn success into a warning, because orders would then be rejected. Further
 * tables cover values that only resemble the hedge flag, COIN-M replies that are not objects,
 * venues checked by another road, and venues that fall back on KuCoin's request.
 */
#include "venues/dispatch/verify_keys.hpp"

#include <gtest/gtest.h>

#include <string>

#include "venues/json_of.hpp"
#include "venues/venue_labels.hpp"

namespace dudovevo {
namespace {

// Second half of the hedge warning, shared by the venues in kArms that have such a mode; the first
// half is worded differently for OKX.
constexpr const char* kHint =
    "переключи на односторонний режим позиций в настройках фьючерсов биржи, иначе ордера будут отклонены";
// Success text for venues where it also says that orders and positions refresh every 3 s. Venues
// with other wording spell theirs out in kArms.
constexpr const char* kRefresh = "ключи приняты (ордера и позиции обновляются раз в 3 с)";

// one_way has to be set in each row, since it is parsed without a null test; only hedge may be
// null.
struct ArmCase {
    const char* venue_id;
    SignedCall call;
    const char* success;  // after "{label}: "
    const char* one_way;  // a payload of an account in one-way mode
    const char* hedge;    // a payload in hedge mode; null when the venue has none
};

// The mode flag has a different form at each venue: Gate and Binance COIN-M use a JSON boolean,
// BingX the text "true" or "false", OKX a field inside a one-element list, and MEXC a bare number,
// where 1 is hedge and 2 is one-way.
const ArmCase kArms[] = {
    {"xt_usdt", {"GET", "/future/user/v1/balance/detail", "coin=usdt", ""}, kRefresh, "{}", nullptr},
    {"bitget_usdt",
     {"GET", "/api/v2/mix/account/account", "symbol=BTCUSDT&productType=USDT-FUTURES&marginCoin=USDT", ""},
     "ключи приняты",
     R"({"posMode":"one_way_mode"})",
     R"({"posMode":"hedge_mode"})"},
    {"blofin_usdt",
     {"GET", "/api/v1/account/position-mode", "", ""},
     "ключи приняты",
     R"({"positionMode":"net_mode"})",
     R"({"positionMode":"long_short_mode"})"},
    {"phemex_usdt", {"GET", "/g-accounts/accountPositions", "currency=USDT", ""}, kRefresh, "{}", nullptr},
    {"kraken_perp", {"GET", "/api/v3/accounts", "", ""}, kRefresh, "{}", nullptr},
    {"gate_usdt",
     {"GET", "/futures/usdt/accounts", "", ""},
     "ключи приняты",
     R"({"in_dual_mode":false,"user":1})",
     R"({"in_dual_mode":true})"},
    {"mexc_usdt", {"GET", "/api/v1/private/position/position_mode", "", ""}, kRefresh, "2", "1"},
    {"bingx_swap",
     {"GET", "/openApi/swap/v1/positionSide/dual", "", ""},
     "ключи приняты",
     R"({"dualPositionMode":"false"})",
     R"({"dualPositionMode":"true"})"},
    {"htx_linear",
     {"POST", "/linear-swap-api/v1/swap_cross_account_info", "", R"({"margin_account":"USDT"})"},
     "ключи приняты (ордера и позиции обновляются раз в 3 с; нужен кросс-режим и одностороннее направление "
     "позиций)",
     "[]",
     nullptr},
    {"okx_swap",
     {"GET", "/api/v5/account/config", "", ""},
     "ключи приняты",
     R"([{"posMode":"net_mode"}])",
     R"([{"posMode":"long_short_mode"}])"},
    {"cdc_perp", {"POST", "private/user-balance", "", ""}, kRefresh, "{}", nullptr},
    {"bitunix_usdt",
     {"GET", "/api/v1/futures/account", "marginCoin=USDT", ""},
     "ключи приняты",
     R"({"positionMode":"ONE_WAY"})",
     R"([{"positionMode":"DUALHEDGEMODE"}])"},
    {"whitebit_usdt", {"POST", "/api/v4/collateral-account/summary", "", ""}, kRefresh, "{}", nullptr},
    {"binance_coinm",
     {"GET", "/dapi/v1/positionSide/dual", "", ""},
     "ключи приняты (ордера и позиции обновляются раз в 3 с; размер — целые контракты: BTC по $100, "
     "остальные "
     "по $10)",
     R"({"dualSidePosition":false})",
     R"({"dualSidePosition":true})"},
    {"kucoin_usdt", {"GET", "/api/v1/account-overview", "currency=USDT", ""}, "ключи приняты", "{}", nullptr},
};

TEST(KeyCheckArms, RequestAndTexts) {
    for (const auto& c : kArms) {
        SCOPED_TRACE(c.venue_id);
        // The result is dereferenced unchecked, so each id in the table must be one that
        // find_venue_id knows.
        const VenueId venue = *find_venue_id(c.venue_id);
        const KeyCheckArm arm = key_check_arm(venue);
        // Copied into a std::string so that it can be joined with + below.
        const std::string label(venue_short_label(venue));
        EXPECT_EQ(arm.road, KeyCheckRoad::Signed);
        EXPECT_EQ(arm.call, c.call);
        EXPECT_EQ(key_check_reply_text(arm, label, json_of(c.one_way)), label + ": " + c.success);
        if (c.hedge != nullptr) {
            // OKX's warning also names its long/short setting, so its first half is chosen by id
            // here.
            const std::string mode = std::string(c.venue_id) == "okx_swap"
                                         ? "включён хедж-режим (long/short) — "
                                         : "включён хедж-режим — ";
            EXPECT_EQ(key_check_reply_text(arm, label, json_of(c.hedge)), label + ": " + mode + kHint);
        }
    }
}

// Values close to the hedge flag, to pin how strictly each venue's flag is read. A looser match
// would warn accounts that are in one-way mode, and a stricter one would miss real hedge accounts.
TEST(KeyCheckArms, HedgeEdgeCases) {
    struct Case {
        const char* venue_id;
        const char* payload;
        bool hedge;
    };
    // Bitunix compares by case and looks at the first list element only, so ONE_WAY followed by
    // HEDGE gives no warning. MEXC takes 1 as a number or as text. Gate and COIN-M want the JSON
    // value true and ignore "true", while BingX is the reverse. OKX ignores an object that is not
    // wrapped in a list.
    const Case cases[] = {
        {"bitunix_usdt", R"({"positionMode":"HEDGE"})", true},
        {"bitunix_usdt", R"({"positionMode":"hedge"})", false},
        {"bitunix_usdt", R"([{"positionMode":"ONE_WAY"},{"positionMode":"HEDGE"}])", false},
        {"bitunix_usdt", R"([])", false},
        {"mexc_usdt", R"("1")", true},
        {"mexc_usdt", R"(2)", false},
        {"gate_usdt", R"({"in_dual_mode":"true"})", false},
        {"bingx_swap", R"({"dualPositionMode":true})", false},
        {"okx_swap", R"({"posMode":"long_short_mode"})", false},
        {"okx_swap", R"([])", false},
        {"bitget_usdt", R"({"posMode":"HEDGE_MODE"})", false},
        {"binance_coinm", R"({"dualSidePosition":"true"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.venue_id) + " " + c.payload);
        const KeyCheckArm arm = key_check_arm(*find_venue_id(c.venue_id));
        const std::string text = key_check_reply_text(arm, "L", json_of(c.payload));
        // The searched stem occurs in both hedge warnings and in none of the success texts, and
        // the label "L" cannot add it. A false result shows only that no hedge warning was given,
        // not which text came instead.
        EXPECT_EQ(text.find("хедж") != std::string::npos, c.hedge) << text;
    }
}

// For COIN-M a reply that is not an object means the keys are refused, and the payload is repeated
// at the end of the message so the user can see it.
TEST(KeyCheckArms, CoinmPayloadThatIsNoObjectRefuses) {
    const KeyCheckArm arm = key_check_arm(VenueId::BinanceCoinm);
    EXPECT_EQ(key_check_reply_text(arm, "Binance COIN-M", json_of(R"([1,2])")),
              "Binance COIN-M: ключи не подошли: ответ не JSON-объект: [1,2]");
    // A default-made JSON value is null, and it has to be printed as the word null.
    EXPECT_EQ(key_check_reply_text(arm, "Binance COIN-M", boost::json::value()),
              "Binance COIN-M: ключи не подошли: ответ не JSON-объект: null");
}

// These venues are not checked by a plain signed request, so only the road and the success text
// are compared and no call is expected.
TEST(KeyCheckArms, OtherRoads) {
    struct Case {
        const char* venue_id;
        KeyCheckRoad road;
        const char* success;
    };
    const Case cases[] = {
        {"orangex_usdt", KeyCheckRoad::FuturesBalance, kRefresh},
        {"weex_usdt", KeyCheckRoad::FuturesBalance, kRefresh},
        {"bitfinex_perp", KeyCheckRoad::FuturesBalance, kRefresh},
        {"hyperliquid", KeyCheckRoad::HyperliquidWallet,
         "кошелёк подключён (ордера и позиции обновляются раз в 3 с)"},
        {"grvt_perp", KeyCheckRoad::GrvtWallet, kRefresh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        const KeyCheckArm arm = key_check_arm(*find_venue_id(c.venue_id));
        EXPECT_EQ(arm.road, c.road);
        EXPECT_EQ(arm.success, c.success);
    }
    // Only Gate keeps a reference from its reply.
    for (VenueId venue : all_venues()) {
        // Going through all_venues() instead of a table means that a venue added later is covered
        // as well.
        SCOPED_TRACE(stored_id(venue));
        EXPECT_EQ(key_check_arm(venue).keeps_account_ref, venue == VenueId::GateUsdt);
    }
}

// Compared with KuCoin's arm rather than a written-out request, so the test follows KuCoin's call
// if that changes. Only the call is checked here, not the texts.
TEST(KeyCheckArms, VenuesWithoutAnArmTakeKucoins) {
    const KeyCheckArm kucoin = key_check_arm(VenueId::KucoinUsdt);
    for (const char* id : {"lighter_perp", "apex_usdt", "ourbit_usdt", "vornex", "binance_usdm"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(key_check_arm(*find_venue_id(id)).call, kucoin.call);
    }
}

}  // namespace
}  // namespace dudovevo
