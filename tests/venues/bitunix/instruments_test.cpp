#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

const char* const kBitunix = R"({"code":0,"data":[
  {"symbol":"BTCUSDT","base":"BTC","quote":"USDT","minTradeVolume":"0.0001","minBuyPriceOffset":"-0.5",
   "maxSellPriceOffset":"1","maxLimitOrderVolume":"100","maxMarketOrderVolume":"50","basePrecision":4,
   "quotePrecision":1,"maxLeverage":125,"minLeverage":1,"defaultLeverage":20,"defaultMarginMode":"ISOLATION",
   "priceProtectScope":"0.02","symbolStatus":"OPEN"},
  {"symbol":"ETHUSDC","base":"ETH","quote":"USDC","basePrecision":3,"quotePrecision":2,"symbolStatus":"OPEN"},
  {"symbol":"XRPUSDT","base":"XRP","quote":"USDT","basePrecision":0,"quotePrecision":4,
   "symbolStatus":"CANCEL_ONLY"},
  {"symbol":"ADAUSDT","base":"ADA","quote":"USDT","minTradeVolume":"1","basePrecision":0,"quotePrecision":4,
   "maxLeverage":"75","symbolStatus":"OPEN"}
],"msg":"Success"})";

using BitunixListTest = GenericListTest;

TEST_F(BitunixListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::BitunixUsdt,
         {{"/api/v1/futures/market/trading_pairs", kBitunix}},
         {"ADAUSDT ADA tick=0.0001 step=1 min=1 size=1 lev=75",
          "BTCUSDT BTC tick=0.1 step=0.0001 min=1e-4 size=1 lev=125"}},
    };
    expect_lists(cases);
}

// An element read with every member missing: the defaults of the reading rules, and the keep
// conditions alone decide.
TEST_F(BitunixListTest, FuturesRowsWithMissingMembersTakeTheDefaults) {
    const ListCase cases[] = {
        // Leverage: 0, -5 and a text that does not parse give 1; 10^12 the largest; 20.9 gives 20.
        {VenueId::BitunixUsdt,
         {{"/api/v1/futures/market/trading_pairs", R"({"data":[
            {"symbol":"A","quote":"USDT","symbolStatus":"OPEN","maxLeverage":0},
            {"symbol":"B","quote":"USDT","symbolStatus":"OPEN","maxLeverage":-5},
            {"symbol":"C","quote":"USDT","symbolStatus":"OPEN","maxLeverage":"many"},
            {"symbol":"D","quote":"USDT","symbolStatus":"OPEN","maxLeverage":1e12},
            {"symbol":"E","quote":"USDT","symbolStatus":"OPEN","maxLeverage":"20.9"}]})"}},
         {"A  tick=1 step=1 min=0 size=1 lev=1", "B  tick=1 step=1 min=0 size=1 lev=1",
          "C  tick=1 step=1 min=0 size=1 lev=1", "D  tick=1 step=1 min=0 size=1 lev=4294967295",
          "E  tick=1 step=1 min=0 size=1 lev=20"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
