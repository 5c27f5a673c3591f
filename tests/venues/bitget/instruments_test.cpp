/*
 * Feeds canned Bitget contract and symbol lists to the instrument loader and compares each kept
 * row as one line of text. A ListCase names the venue, the answer for each request path and the
 * expected rows, and expect_lists runs them. The two venues differ in their filters and in where
 * tick and step come from, which the expected lines spell out.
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

const char* const kBitgetUsdt = R"({"code":"00000","msg":"success","requestTime":1700000000000,"data":[
  {"symbol":"BTCUSDT","baseCoin":"BTC","quoteCoin":"USDT","buyLimitPriceRatio":"0.9","sellLimitPriceRatio":"0.9",
   "makerFeeRate":"0.0002","takerFeeRate":"0.0006","supportMarginCoins":["USDT"],"minTradeNum":"0.001",
   "priceEndStep":"1","volumePlace":"3","pricePlace":"1","sizeMultiplier":"0.001","symbolType":"perpetual",
   "minTradeUSDT":"5","symbolStatus":"normal","offTime":"-1","limitOpenTime":"-1","fundInterval":"8",
   "minLever":"1","maxLever":"125","posLimit":"0.05"},
  {"symbol":"ETHUSDT","baseCoin":"ETH","quoteCoin":"USDT","minTradeNum":"0.01","priceEndStep":"5",
   "volumePlace":"2","pricePlace":"2","sizeMultiplier":"0.01","symbolStatus":"normal","maxLever":"100"},
  {"symbol":"PEPEUSDT","baseCoin":"PEPE","quoteCoin":"USDT","minTradeNum":"100","priceEndStep":"0",
   "volumePlace":"0","pricePlace":"8","sizeMultiplier":"100","symbolStatus":"normal","maxLever":"50"},
  {"symbol":"LUNAUSDT","baseCoin":"LUNA","quoteCoin":"USDT","symbolStatus":"maintain","maxLever":"20"},
  {"symbol":"OLDUSDT","baseCoin":"OLD","quoteCoin":"USDT","symbolStatus":"off","maxLever":"20"}
]})";

// Only BTCUSDT is kept: ETHUSDC is online but quoted in USDC, and LUNAUSDT is quoted in USDT but
// halted.
const char* const kBitgetSpot = R"({"code":"00000","msg":"success","requestTime":1700000000000,"data":[
  {"symbol":"BTCUSDT","baseCoin":"BTC","quoteCoin":"USDT","minTradeAmount":"0","maxTradeAmount":"10000000000",
   "takerFeeRate":"0.002","makerFeeRate":"0.002","pricePrecision":"2","quantityPrecision":"6",
   "quotePrecision":"8","status":"online","minTradeUSDT":"1","buyLimitPriceRatio":"0.05",
   "sellLimitPriceRatio":"0.05","areaSymbol":"no","orderQuantity":"200","openTime":"1532454360000"},
  {"symbol":"ETHUSDC","baseCoin":"ETH","quoteCoin":"USDC","pricePrecision":"2","quantityPrecision":"4",
   "status":"online"},
  {"symbol":"LUNAUSDT","baseCoin":"LUNA","quoteCoin":"USDT","pricePrecision":"4","quantityPrecision":"2",
   "status":"halt"}
]})";

using BitgetListTest = GenericListTest;

// The tick is priceEndStep times ten to the minus pricePlace: 1 at 1 place gives 0.1, 5 at 2
// places gives 0.05. PEPEUSDT has priceEndStep 0, which counts as 1 and gives 0.00000001 rather
// than a zero tick. Its step is 100 although volumePlace is 0, so the step doesn't follow from the
// decimals. Rows with status maintain or off are dropped.
TEST_F(BitgetListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::BitgetUsdt,
         {{"/api/v2/mix/market/contracts?productType=USDT-FUTURES", kBitgetUsdt}},
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=125",
          "ETHUSDT ETH tick=0.05 step=0.01 min=0.01 size=1 lev=100",
          "PEPEUSDT PEPE tick=0.00000001 step=100 min=100 size=1 lev=50"}},
    };
    expect_lists(cases);
}

// An element read with every member missing: the defaults of the reading rules, and the keep
// conditions alone decide.
TEST_F(BitgetListTest, FuturesRowsWithMissingMembersTakeTheDefaults) {
    // The expected line starts with two blanks because symbol and base coin are both empty. Tick
    // and step fall back to 1, not 0.
    const ListCase cases[] = {
        {VenueId::BitgetUsdt,
         {{"/api/v2/mix/market/contracts?productType=USDT-FUTURES",
           R"({"data":[{"symbolStatus":"normal"}]})"}},
         {"  tick=1 step=1 min=0 size=1 lev=1"}},
    };
    expect_lists(cases);
}

// For spot the decimals alone decide: pricePrecision 2 gives tick 0.01 and quantityPrecision 6
// gives step 0.000001.
TEST_F(BitgetListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::BitgetSpot,
         {{"/api/v2/spot/public/symbols", kBitgetSpot}},
         {"BTCUSDT BTC tick=0.01 step=0.000001 min=0 size=1 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
