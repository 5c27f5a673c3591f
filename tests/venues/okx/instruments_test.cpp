/*
 * Checks which rows of the OKX instrument lists are kept and how their members are read, for swaps
 * and for spot. Each case pairs a venue with the reply for its request path and the text expected
 * for each kept row, in list order. The shared list fixture does the fetching and comparing. Swap
 * sizes arrive in contracts and are expected in coins, while spot sizes are already in coins.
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

const char* const kOkxSwap = R"({"code":"0","msg":"","data":[
  {"alias":"","baseCcy":"","category":"1","ctMult":"1","ctType":"linear","ctVal":"0.01","ctValCcy":"BTC",
   "expTime":"","instFamily":"BTC-USDT","instId":"BTC-USDT-SWAP","instType":"SWAP","lever":"100",
   "listTime":"1611916828000","lotSz":"1","maxIcebergSz":"100000000","maxLmtAmt":"20000000",
   "maxLmtSz":"100000000","maxMktAmt":"","maxMktSz":"12000","maxStopSz":"12000","maxTriggerSz":"100000000",
   "maxTwapSz":"100000000","minSz":"1","optType":"","quoteCcy":"","settleCcy":"USDT","state":"live","stk":"",
   "tickSz":"0.1","uly":"BTC-USDT"},
  {"instId":"BTC-USD-SWAP","ctType":"inverse","ctVal":"100","settleCcy":"BTC","state":"live","tickSz":"0.1",
   "lotSz":"1","minSz":"1","lever":"100"},
  {"instId":"ETH-USDT-SWAP","ctType":"inverse","ctVal":"0.1","settleCcy":"USDT","state":"live","tickSz":"0.01",
   "lotSz":"1","minSz":"1","lever":"100"},
  {"instId":"SOL-USDT-SWAP","ctType":"linear","ctVal":"1","settleCcy":"USDT","state":"suspend","tickSz":"0.01",
   "lotSz":"1","minSz":"1","lever":"50"},
  {"instId":"DOGE-USDT-SWAP","ctType":"linear","ctVal":"1000","settleCcy":"USDT","state":"live",
   "tickSz":"0.00001","lotSz":"0.01","minSz":"0.01","lever":"75"}
]})";

// ETH-BTC is dropped for its quote coin and NEW-USDT for its "preopen" state, so two of the four
// rows remain.
const char* const kOkxSpot = R"({"code":"0","msg":"","data":[
  {"alias":"","baseCcy":"BTC","category":"1","ctMult":"","ctType":"","ctVal":"","ctValCcy":"","expTime":"",
   "instFamily":"","instId":"BTC-USDT","instType":"SPOT","lever":"10","listTime":"1606468572000",
   "lotSz":"0.00000001","maxIcebergSz":"9999999999","maxLmtAmt":"1000000","maxLmtSz":"9999999999",
   "maxMktAmt":"1000000","maxMktSz":"","maxStopSz":"","maxTriggerSz":"9999999999","maxTwapSz":"9999999999",
   "minSz":"0.00001","optType":"","quoteCcy":"USDT","settleCcy":"","state":"live","stk":"","tickSz":"0.1",
   "uly":""},
  {"baseCcy":"PEPE","instId":"PEPE-USDT","instType":"SPOT","lever":"","lotSz":"1","minSz":"100000",
   "quoteCcy":"USDT","state":"live","tickSz":"0.00000001"},
  {"baseCcy":"ETH","instId":"ETH-BTC","instType":"SPOT","lever":"5","lotSz":"0.000001","minSz":"0.001",
   "quoteCcy":"BTC","state":"live","tickSz":"0.00001"},
  {"baseCcy":"NEW","instId":"NEW-USDT","instType":"SPOT","lever":"","lotSz":"1","minSz":"1","quoteCcy":"USDT",
   "state":"preopen","tickSz":"0.0001"}
]})";

using OkxListTest = GenericListTest;

// Step and minimum are the venue's contract counts times "ctVal": DOGE has lotSz 0.01 and ctVal
// 1000, so both come out as 10 coins, and BTC has 1 times 0.01. BTC-USD is dropped for settling in
// BTC, ETH for being inverse although it settles in USDT, and SOL for being suspended. The base
// coin has to come from "instId", since "baseCcy" is empty or absent in these rows.
TEST_F(OkxListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::OkxSwap,
         {{"/api/v5/public/instruments?instType=SWAP", kOkxSwap}},
         {"BTC-USDT-SWAP BTC tick=0.1 step=0.01 min=0.01 size=0.01 lev=100",
          "DOGE-USDT-SWAP DOGE tick=0.00001 step=10 min=10 size=1000 lev=75"}},
    };
    expect_lists(cases);
}

// An element read with every member missing: the defaults of the reading rules, and the keep
// conditions alone decide.
TEST_F(OkxListTest, FuturesRowsWithMissingMembersTakeTheDefaults) {
    // Only the members needed to pass the keep conditions are given, plus the id. The numbers fall
    // to 0 and leverage to 1, yet the row is still listed, so code that uses these rows must
    // expect a zero tick, step or size.
    const ListCase cases[] = {
        {VenueId::OkxSwap,
         {{"/api/v5/public/instruments?instType=SWAP",
           R"({"data":[{"instId":"BTC-USDT-SWAP","state":"live","settleCcy":"USDT","ctType":"linear"}]})"}},
         {"BTC-USDT-SWAP BTC tick=0 step=0 min=0 size=0 lev=1"}},
    };
    expect_lists(cases);
}

// Spot has no contract size, so size is 1 and the lot and minimum are taken as they are. The
// minimum prints in short notation: "0.00001" becomes 1e-5 and "100000" becomes 1e5. Swap and spot
// share one path and differ only in the query, so the query must be part of the reply's key.
TEST_F(OkxListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        // An empty "lever" gives 1.
        {VenueId::OkxSpot,
         {{"/api/v5/public/instruments?instType=SPOT", kOkxSpot}},
         {"BTC-USDT BTC tick=0.1 step=0.00000001 min=1e-5 size=1 lev=10",
          "PEPE-USDT PEPE tick=0.00000001 step=1 min=1e5 size=1 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
