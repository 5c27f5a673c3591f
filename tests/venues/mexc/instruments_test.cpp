#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

// MEXC and Ourbit write the same contract list.
const char* const kMexcStyle = R"({"success":true,"code":0,"data":[
  {"symbol":"BTC_USDT","displayName":"BTC_USDT永续","displayNameEn":"BTC_USDT PERPETUAL","positionOpenType":3,
   "baseCoin":"BTC","quoteCoin":"USDT","settleCoin":"USDT","contractSize":0.0001,"minLeverage":1,
   "maxLeverage":200,"priceScale":1,"volScale":0,"amountScale":4,"priceUnit":0.1,"volUnit":1,"minVol":1,
   "maxVol":1000000,"takerFeeRate":0.0002,"makerFeeRate":0,"maintenanceMarginRate":0.004,
   "initialMarginRate":0.005,"indexOrigin":["BINANCE"],"state":0,"isNew":false,"isHot":true,"isHidden":false},
  {"symbol":"ETH_USDT","baseCoin":"ETH","quoteCoin":"USDT","contractSize":0.01,"maxLeverage":200,
   "priceUnit":0.01,"minVol":1},
  {"symbol":"SOL_USDT","baseCoin":"SOL","quoteCoin":"USDT","contractSize":1,"maxLeverage":100,"priceUnit":0.001,
   "volUnit":0,"minVol":2,"state":"0"},
  {"symbol":"LUNA_USDT","baseCoin":"LUNA","quoteCoin":"USDT","contractSize":1,"priceUnit":0.0001,"state":4},
  {"symbol":"BTC_USD","baseCoin":"BTC","quoteCoin":"USD","contractSize":100,"priceUnit":0.5,"state":0}
]})";

using MexcListTest = GenericListTest;

TEST_F(MexcListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        // ETH has no "state" (kept) and no "volUnit" (1); SOL's "volUnit" 0 counts as 1 too.
        {VenueId::MexcUsdt,
         {{"/api/v1/contract/detail", kMexcStyle}},
         {"BTC_USDT BTC tick=0.1 step=0.0001 min=1e-4 size=1e-4 lev=200",
          "ETH_USDT ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=200",
          "SOL_USDT SOL tick=0.001 step=1 min=2 size=1 lev=100"}},
        {VenueId::OurbitUsdt,
         {{"/api/v1/contract/detail", kMexcStyle}},
         {"BTC_USDT BTC tick=0.1 step=0.0001 min=1e-4 size=1e-4 lev=200",
          "ETH_USDT ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=200",
          "SOL_USDT SOL tick=0.001 step=1 min=2 size=1 lev=100"}},
    };
    expect_lists(cases);
}

// An element read with every member missing: the defaults of the reading rules, and the keep
// conditions alone decide.
TEST_F(MexcListTest, FuturesRowsWithMissingMembersTakeTheDefaults) {
    const ListCase cases[] = {
        {VenueId::MexcUsdt,
         {{"/api/v1/contract/detail", R"({"data":[{"symbol":"X_USDT","quoteCoin":"USDT"}]})"}},
         {"X_USDT  tick=0 step=0 min=0 size=0 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
