#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

const char* const kWeex = R"({"assets":[],"symbols":[
  {"symbol":"BTCUSDT","baseAsset":"BTC","quoteAsset":"USDT","marginAsset":"USDT","pricePrecision":1,
   "quantityPrecision":3,"baseAssetPrecision":4,"quotePrecision":4,"contractVal":"0.0001",
   "delivery":["00:00:00","08:00:00","16:00:00"],"forwardContractFlag":true,"minLeverage":1,"maxLeverage":400,
   "buyLimitPriceRatio":"0.01","sellLimitPriceRatio":"0.01","makerFeeRate":"0.0002","takerFeeRate":"0.0008",
   "minOrderSize":"0.0001","maxOrderSize":"1200","maxPositionSize":"1000000","marketOpenLimitSize":"100",
   "contractType":"PERPETUAL"},
  {"symbol":"ETHUSDT","baseAsset":"ETH","quoteAsset":"USDT","pricePrecision":2,"quantityPrecision":2,
   "minOrderSize":"0.5","maxLeverage":"200","contractType":"PERPETUAL"},
  {"symbol":"BTCUSD","baseAsset":"BTC","quoteAsset":"USD","pricePrecision":1,"quantityPrecision":0,
   "contractType":"PERPETUAL"},
  {"symbol":"BTCUSDT_250926","baseAsset":"BTC","quoteAsset":"USDT","pricePrecision":1,"quantityPrecision":3,
   "contractType":"DELIVERY"}
]})";

using WeexListTest = GenericListTest;

TEST_F(WeexListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        // The minimum is never below the quantity step.
        {VenueId::WeexUsdt,
         {{"/capi/v3/market/exchangeInfo", kWeex}},
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=400",
          "ETHUSDT ETH tick=0.01 step=0.01 min=0.5 size=1 lev=200"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
