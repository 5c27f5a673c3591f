#include "venues/dispatch/balance_request.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dudovevo {
namespace {

struct Case {
    const char* venue_id;
    BalanceRoad road;
    SignedCall call;
};

void expect_call(const BalanceCall& got, const Case& c) {
    EXPECT_EQ(got.road, c.road);
    EXPECT_EQ(got.call, c.call);
}

TEST(FuturesBalanceCall, PerVenue) {
    const Case cases[] = {
        {"xt_usdt", BalanceRoad::Signed, {"GET", "/future/user/v1/balance/detail", "coin=usdt", ""}},
        {"bitget_usdt",
         BalanceRoad::Signed,
         {"GET", "/api/v2/mix/account/accounts", "productType=USDT-FUTURES", ""}},
        {"blofin_usdt", BalanceRoad::Signed, {"GET", "/api/v1/account/balance", "", ""}},
        {"phemex_usdt", BalanceRoad::Signed, {"GET", "/g-accounts/accountPositions", "currency=USDT", ""}},
        {"kraken_perp", BalanceRoad::Signed, {"GET", "/api/v3/accounts", "", ""}},
        {"hyperliquid",
         BalanceRoad::HyperliquidInfo,
         {"POST", "/info", "", R"({"type":"clearinghouseState","user":"0xabcdef"})"}},
        {"gate_usdt", BalanceRoad::Signed, {"GET", "/futures/usdt/accounts", "", ""}},
        {"mexc_usdt", BalanceRoad::Signed, {"GET", "/api/v1/private/account/asset/USDT", "", ""}},
        {"grvt_perp",
         BalanceRoad::Signed,
         {"POST", "/full/v1/account_summary", "", R"({"sub_account_id":"1234567890"})"}},
        {"weex_usdt", BalanceRoad::Signed, {"GET", "/capi/v3/account/balance", "", ""}},
        {"bingx_swap", BalanceRoad::Signed, {"GET", "/openApi/swap/v2/user/balance", "", ""}},
        {"htx_linear",
         BalanceRoad::Signed,
         {"POST", "/linear-swap-api/v1/swap_cross_account_info", "", R"({"margin_account":"USDT"})"}},
        {"okx_swap", BalanceRoad::Signed, {"GET", "/api/v5/account/balance", "ccy=USDT", ""}},
        {"cdc_perp", BalanceRoad::Signed, {"POST", "private/user-balance", "", ""}},
        {"bitunix_usdt", BalanceRoad::Signed, {"GET", "/api/v1/futures/account", "marginCoin=USDT", ""}},
        {"orangex_usdt",
         BalanceRoad::Signed,
         {"POST", "/private/get_assets_info", "", R"({"asset_type":["PERPETUAL"]})"}},
        {"whitebit_usdt", BalanceRoad::Signed, {"POST", "/api/v4/collateral-account/summary", "", ""}},
        {"binance_coinm", BalanceRoad::Signed, {"GET", "/dapi/v1/account", "", ""}},
        {"bitfinex_perp", BalanceRoad::Signed, {"POST", "/v2/auth/r/wallets", "", ""}},
        {"kucoin_usdt", BalanceRoad::Signed, {"GET", "/api/v1/account-overview", "currency=USDT", ""}},
        {"lighter_perp", BalanceRoad::Signed, {"GET", "/api/v1/account-overview", "currency=USDT", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        const auto got = futures_balance_call(*find_venue_id(c.venue_id), "0xAbCdEf", " 1234567890 ");
        ASSERT_TRUE(got) << got.error().text;
        expect_call(*got, c);
    }
}

TEST(FuturesBalanceCall, GrvtAccountThatIsNoNumberSendsNothing) {
    const auto got = futures_balance_call(VenueId::GrvtPerp, "", "abc");
    ASSERT_FALSE(got);
    EXPECT_FALSE(got.error().text.empty());
}

TEST(SpotBalanceCall, PerVenue) {
    const Case cases[] = {
        {"hl_spot",
         BalanceRoad::HyperliquidInfo,
         {"POST", "/info", "", R"({"type":"spotClearinghouseState","user":"0xabcdef"})"}},
        {"xt_spot", BalanceRoad::Signed, {"GET", "/v4/balances", "", ""}},
        {"okx_spot", BalanceRoad::Signed, {"GET", "/api/v5/account/balance", "", ""}},
        {"htx_spot", BalanceRoad::Signed, {"GET", "/v1/account/accounts/42/balance", "", ""}},
        {"cdc_spot", BalanceRoad::Signed, {"POST", "private/user-balance", "", ""}},
        {"gate_spot", BalanceRoad::Signed, {"GET", "/spot/accounts", "", ""}},
        {"upbit_krw", BalanceRoad::Signed, {"GET", "/v1/accounts", "", ""}},
        {"bithumb_krw", BalanceRoad::Signed, {"GET", "/v1/accounts", "", ""}},
        {"lbank_spot", BalanceRoad::Signed, {"POST", "/v2/supplement/user_info_account.do", "", ""}},
        {"bitget_spot", BalanceRoad::Signed, {"GET", "/api/v2/spot/account/assets", "", ""}},
        {"kucoin_spot", BalanceRoad::Signed, {"GET", "/api/v1/accounts", "type=trade", ""}},
        {"kraken_spot", BalanceRoad::Signed, {"POST", "/0/private/BalanceEx", "", ""}},
        {"whitebit_spot", BalanceRoad::Signed, {"POST", "/api/v4/trade-account/balance", "", ""}},
        {"bitfinex_spot", BalanceRoad::Signed, {"POST", "/v2/auth/r/wallets", "", ""}},
        {"bingx_spot", BalanceRoad::Signed, {"GET", "/openApi/spot/v1/account/balance", "", ""}},
        {"okx_swap", BalanceRoad::Signed, {"GET", "/openApi/spot/v1/account/balance", "", ""}},
        {"binance_spot", BalanceRoad::None, {}},
        {"bybit_spot", BalanceRoad::None, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.venue_id);
        expect_call(spot_balance_call(*find_venue_id(c.venue_id), "0xAbCdEf", "42"), c);
    }
}

}  // namespace
}  // namespace dudovevo
