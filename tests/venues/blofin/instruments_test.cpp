/*
 * Checks how a Blofin instrument reply becomes rows, with sizes given in contracts turned into
 * coin amounts. The shared list fixture compares each kept row as one line of text.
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

const char* const kBlofin = R"({"code":"0","msg":"success","data":[
  {"instId":"BTC-USDT","baseCurrency":"BTC","quoteCurrency":"USDT","contractValue":"0.001",
   "listTime":"1678419714000","expireTime":"4070880000000","maxLeverage":"150","minSize":"0.1","lotSize":"0.1",
   "tickSize":"0.1","instType":"SWAP","contractType":"linear","maxLimitSize":"100000","maxMarketSize":"4000",
   "state":"live"},
  {"instId":"ETH-USDC","baseCurrency":"ETH","quoteCurrency":"USDC","contractValue":"0.01","state":"live"},
  {"instId":"OLD-USDT","baseCurrency":"OLD","quoteCurrency":"USDT","contractValue":"1","state":"suspend"},
  {"instId":"DOGE-USDT","baseCurrency":"DOGE","quoteCurrency":"USDT","contractValue":"1000","maxLeverage":"75",
   "minSize":"1","lotSize":"1","tickSize":"0.00001","state":"live"}
]})";

using BlofinListTest = GenericListTest;

TEST_F(BlofinListTest, FuturesVenuesKeepAndReadTheirRows) {
    // Lot and minimum are multiplied by contractValue: for BTC 0.1 * 0.001 gives 0.0001, for DOGE
    // 1 * 1000 gives 1000. The tick is a price and stays unscaled. ETH-USDC drops out by its quote
    // coin, OLD-USDT by its state.
    const ListCase cases[] = {
        {VenueId::BlofinUsdt,
         {{"/api/v1/market/instruments?instType=SWAP", kBlofin}},
         {"BTC-USDT BTC tick=0.1 step=0.0001 min=1e-4 size=0.001 lev=150",
          "DOGE-USDT DOGE tick=0.00001 step=1000 min=1000 size=1000 lev=75"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
