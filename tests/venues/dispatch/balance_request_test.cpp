/*
 * Checks which balance request is built for a venue and which road it must take: signed, the
 * Hyperliquid info request, or none. A table pairs venue ids with the expected road and call, and
 * the same wallet address and account id are passed for all the rows.
 */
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

// Road and call are compared separately, so a failure shows which of the two is wrong.
void expect_call(const BalanceCall& got, const Case& c) {
    EXPECT_EQ(got.road, c.road);
    EXPECT_EQ(got.call, c.call);
}

TEST(SpotBalanceCall, PerVenue) {
    // The third field of a call is the query without its question mark, as in type=trade.
    // okx_swap, which is not a spot id, gets the same call as bingx_spot. A venue on the None road
    // must also leave the call empty.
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
        // The mixed-case address shows that it is lower-cased in the info body, and 42 must appear
        // in the htx_spot path. The id is dereferenced unchecked, so a table row has to name a
        // known venue.
        expect_call(spot_balance_call(*find_venue_id(c.venue_id), "0xAbCdEf", "42"), c);
    }
}

}  // namespace
}  // namespace dudovevo
