/*
 * Checks how XT's futures and spot instrument lists become contract rows. Each case pairs a venue
 * with the path it requests, a canned reply and the rows expected from it, written as text;
 * expect_lists does the comparing. The replies mix rows to keep with rows to drop, so both the
 * filter and the reading of precisions are covered.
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

const char* const kXtUsdt = R"({"returnCode":0,"msgInfo":"success","error":null,"result":[
  {"id":1,"symbol":"btc_usdt","symbolGroupId":1,"pair":"btc_usdt","contractType":"PERPETUAL",
   "productType":"perpetual","underlyingType":"U_BASED","contractSize":"0.0001","tradeSwitch":true,
   "openSwitch":true,"isDisplay":true,"isOpenApi":true,"state":0,"initLeverage":20,"initPositionType":"CROSSED",
   "baseCoin":"btc","quoteCoin":"usdt","baseCoinPrecision":8,"quoteCoinPrecision":8,"quantityPrecision":0,
   "pricePrecision":1,"supportOrderType":"LIMIT,MARKET","minQty":"1","minNotional":"5","makerFee":"0.0002",
   "takerFee":"0.0006","minStepPrice":"0.1","maxLeverage":125},
  {"symbol":"eth_usdt","contractType":"PERPETUAL","contractSize":"0.01","tradeSwitch":true,"baseCoin":"eth",
   "quoteCoin":"usdt","pricePrecision":2,"maxLeverage":"75"},
  {"symbol":"btc_usd","contractType":"PERPETUAL","contractSize":"1","tradeSwitch":true,"baseCoin":"btc",
   "quoteCoin":"usd","pricePrecision":1},
  {"symbol":"sol_usdt","contractType":"PERPETUAL","contractSize":"1","tradeSwitch":false,"baseCoin":"sol",
   "quoteCoin":"usdt","pricePrecision":3},
  {"symbol":"btc_usdt_250926","contractType":"DELIVERY","contractSize":"0.0001","tradeSwitch":true,
   "baseCoin":"btc","quoteCoin":"usdt","pricePrecision":1}
]})";

// Two of the four rows are kept. eth_btc fails because it is not quoted in usdt, and luna_usdt
// because it is delisted with trading disabled.
const char* const kXtSpot = R"({"rc":0,"mc":"SUCCESS","ma":[],"result":{"time":1700000000000,"version":"abc",
 "symbols":[
  {"id":614,"symbol":"btc_usdt","state":"ONLINE","tradingEnabled":true,"openapiEnabled":true,"nextStateTime":null,
   "nextState":null,"depthMergePrecision":5,"baseCurrency":"btc","baseCurrencyPrecision":10,"baseCurrencyId":2,
   "quoteCurrency":"usdt","quoteCurrencyPrecision":8,"quoteCurrencyId":11,"pricePrecision":2,
   "quantityPrecision":6,"orderTypes":["LIMIT","MARKET"],"timeInForces":["GTC","IOC"],"displayWeight":1,
   "displayLevel":"FULL","plates":[],"filters":[{"filter":"QUANTITY","min":"0.000001","max":null}]},
  {"symbol":"eth_btc","state":"ONLINE","tradingEnabled":true,"baseCurrency":"eth","quoteCurrency":"btc",
   "pricePrecision":6,"quantityPrecision":4},
  {"symbol":"luna_usdt","state":"DELISTED","tradingEnabled":false,"baseCurrency":"luna","quoteCurrency":"usdt",
   "pricePrecision":4,"quantityPrecision":2},
  {"symbol":"sol_usdt","state":"ONLINE","tradingEnabled":true,"baseCurrency":"sol","quoteCurrency":"usdt",
   "pricePrecision":3,"quantityPrecision":4}
]}})";

using XtListTest = GenericListTest;

// Each of the three dropped rows breaks one condition: btc_usd is quoted in usd, sol_usdt has
// tradeSwitch false, and btc_usdt_250926 is a DELIVERY contract.
TEST_F(XtListTest, FuturesVenuesKeepAndReadTheirRows) {
    // The tick is ten to the power of minus pricePrecision: 1 gives 0.1 and 2 gives 0.01. Step,
    // minimum and size all equal contractSize, so the smallest order is one contract. The eth row
    // has no minQty or minStepPrice and is still read in full.
    const ListCase cases[] = {
        // Upper-case bases and a fixed leverage of 100, whatever the list says.
        {VenueId::XtUsdt,
         {{"/future/market/v1/public/symbol/list", kXtUsdt}},
         {"btc_usdt BTC tick=0.1 step=0.0001 min=1e-4 size=1e-4 lev=100",
          "eth_usdt ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=100"}},
    };
    expect_lists(cases);
}

TEST_F(XtListTest, SpotVenuesKeepAndReadTheirRows) {
    // Here the step comes from quantityPrecision, so 6 gives 0.000001, and the minimum equals the
    // step. Size and leverage are 1 on spot. The sol row lacks filters and still gets its minimum
    // of 1e-4.
    const ListCase cases[] = {
        {VenueId::XtSpot,
         {{"/v4/public/symbol", kXtSpot}},
         {"btc_usdt BTC tick=0.01 step=0.000001 min=1e-6 size=1 lev=1",
          "sol_usdt SOL tick=0.001 step=0.0001 min=1e-4 size=1 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
