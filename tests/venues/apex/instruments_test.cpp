/*
 * Runs one canned contract list through the shared list fixture and compares the instruments that
 * survive, written out as text lines, with the expected ones.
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

const char* const kApex =
    R"({"data":{"spotConfig":{},"contractConfig":{"assets":[],"tokens":[],"perpetualContract":[
  {"baselineSymbol":"BTC-USDT","crossSymbolId":"1","crossSymbolName":"BTCUSDT","symbol":"BTC-USDT",
   "enableTrade":true,"enableDisplay":true,"enableOpenPosition":true,"baseTokenId":"BTC","settleAssetId":"USDT",
   "tickSize":"0.1","stepSize":"0.001","minOrderSize":"0.001","maxOrderSize":"100","displayMaxLeverage":"100",
   "status":"ONLINE"},
  {"crossSymbolName":"ETHUSDT","baseTokenId":"ETH","enableTrade":true,"tickSize":"0.01","stepSize":"0",
   "minOrderSize":"0.01","displayMaxLeverage":"50"},
  {"crossSymbolName":"DOGEUSDT","baseTokenId":"DOGE","enableTrade":false,"tickSize":"0.00001","stepSize":"1"},
  {"crossSymbolName":"XUSDT","baseTokenId":"X","enableTrade":"true","tickSize":"0.1","stepSize":"1"}
]}}})";

using ApexListTest = GenericListTest;

TEST_F(ApexListTest, FuturesVenuesKeepAndReadTheirRows) {
    // Four rows go in and two come out: DOGEUSDT has trading off, and XUSDT has the text "true"
    // where a JSON boolean is needed. ETHUSDT is kept without a status or display flag, and its
    // stepSize of "0" is read as 0.0000000001, so the step stays above zero.
    const ListCase cases[] = {
        {VenueId::ApexUsdt,
         {{"/api/v3/symbols", kApex}},
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=100",
          "ETHUSDT ETH tick=0.01 step=0.0000000001 min=0.01 size=1 lev=50"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
