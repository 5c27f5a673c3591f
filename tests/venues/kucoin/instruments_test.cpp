/*
 * Loads canned KuCoin contract and symbol lists and compares the kept rows, one text line for
 * each, with the expected ones. Futures sizes are in contracts and have to be turned into coins
 * through the multiplier, while spot values are taken as they come. Expected lines stand in symbol
 * order, so ETHUSDTM comes before XBTUSDTM although the reply has them the other way round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

const char* const kKucoinUsdt = R"({"code":"200000","data":[
  {"symbol":"XBTUSDTM","rootSymbol":"USDT","type":"FFWCSX","firstOpenDate":1585555200000,"baseCurrency":"XBT",
   "quoteCurrency":"USDT","settleCurrency":"USDT","maxOrderQty":1000000,"maxPrice":1000000.0,"lotSize":1,
   "tickSize":0.1,"indexPriceTickSize":0.01,"multiplier":0.001,"initialMargin":0.008,"maintainMargin":0.004,
   "makerFeeRate":0.0002,"takerFeeRate":0.0006,"isDeleverage":true,"isQuanto":true,"isInverse":false,
   "markMethod":"FairPrice","status":"Open","maxLeverage":125},
  {"symbol":"XBTUSDM","baseCurrency":"XBT","quoteCurrency":"USD","lotSize":1,"tickSize":0.1,"multiplier":-1,
   "status":"Open","maxLeverage":100},
  {"symbol":"ETHUSDTM","baseCurrency":"ETH","quoteCurrency":"USDT","lotSize":0,"tickSize":0.01,"multiplier":0.01,
   "status":"Open","maxLeverage":100},
  {"symbol":"LUNAUSDTM","baseCurrency":"LUNA","quoteCurrency":"USDT","lotSize":1,"tickSize":0.0001,
   "multiplier":1,"status":"Paused","maxLeverage":20}
]})";

// One row passes; the other two fail on one point each: ETH-BTC is quoted in BTC, and LUNA-USDT
// has enableTrading false.
const char* const kKucoinSpot = R"({"code":"200000","data":[
  {"symbol":"BTC-USDT","name":"BTC-USDT","baseCurrency":"BTC","quoteCurrency":"USDT","feeCurrency":"USDT",
   "market":"USDS","baseMinSize":"0.00001","quoteMinSize":"0.1","baseMaxSize":"10000000000",
   "quoteMaxSize":"99999999","baseIncrement":"0.00000001","quoteIncrement":"0.000001","priceIncrement":"0.1",
   "priceLimitRate":"0.1","minFunds":"0.1","isMarginEnabled":true,"enableTrading":true,"feeCategory":1,
   "makerFeeCoefficient":"1.00","takerFeeCoefficient":"1.00","st":false},
  {"symbol":"ETH-BTC","baseCurrency":"ETH","quoteCurrency":"BTC","baseMinSize":"0.0001","baseIncrement":"0.0001",
   "priceIncrement":"0.000001","enableTrading":true},
  {"symbol":"LUNA-USDT","baseCurrency":"LUNA","quoteCurrency":"USDT","baseMinSize":"0.1","baseIncrement":"0.1",
   "priceIncrement":"0.0001","enableTrading":false}
]})";

using KucoinListTest = GenericListTest;

// The step and the minimum are lotSize times multiplier, so XBTUSDTM gets 1 x 0.001 = 0.001, and
// leverage is maxLeverage. XBTUSDM is dropped, being quoted in USD with a multiplier of -1, and so
// is LUNAUSDTM, which is Paused.
TEST_F(KucoinListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        // A lot size of 0 counts as 1.
        {VenueId::KucoinUsdt,
         {{"/api/v1/contracts/active", kKucoinUsdt}},
         {"ETHUSDTM ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=100",
          "XBTUSDTM BTC tick=0.1 step=0.001 min=0.001 size=0.001 lev=125"}},
    };
    expect_lists(cases);
}

TEST_F(KucoinListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::KucoinSpot,
         {{"/api/v2/symbols", kKucoinSpot}},
         {"BTC-USDT BTC tick=0.1 step=0.00000001 min=1e-5 size=1 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
