/*
 * Serves canned contract and symbol replies for the BingX swap and spot venues through the shared
 * list fixture and compares the loaded rows with one-line descriptions. Each case ties a request
 * path to the body returned for it, then lists the rows that must survive, in reply order.
 * Whatever the reply holds beyond those rows has to be dropped by the keep conditions.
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

const char* const kBingxSwap = R"({"code":0,"msg":"","data":[
  {"contractId":"100","symbol":"BTC-USDT","size":"0.0001","quantityPrecision":4,"pricePrecision":1,
   "feeRate":0.0005,"makerFeeRate":0.0002,"takerFeeRate":0.0005,"tradeMinLimit":0,"tradeMinQuantity":0.0001,
   "tradeMinUSDT":2,"maxLongLeverage":125,"maxShortLeverage":125,"currency":"USDT","asset":"BTC","status":1,
   "apiStateOpen":"true","apiStateClose":"true"},
  {"symbol":"ETH-USDT","quantityPrecision":2,"pricePrecision":2,"tradeMinQuantity":0.01,"status":1},
  {"symbol":"LUNA-USDT","quantityPrecision":0,"pricePrecision":4,"status":0},
  {"symbol":"BTC-USDC","quantityPrecision":4,"pricePrecision":1,"status":1},
  {"symbol":"SOL-USDT","quantityPrecision":0,"pricePrecision":3,"tradeMinQuantity":"1","status":"1"}
]})";

// ETH-USDC has status 1 and LUNA-USDT is quoted in USDT, yet both must go: a row needs an online
// status and the USDT quote together.
const char* const kBingxSpot = R"({"code":0,"msg":"","debugMsg":"","data":{"symbols":[
  {"symbol":"BTC-USDT","minQty":0.00001,"maxQty":100,"minNotional":5,"maxNotional":100000,"status":1,
   "tickSize":0.01,"stepSize":0.000001,"apiStateSell":true,"apiStateBuy":true,"timeOnline":1,"offTime":0,
   "maintainTime":0},
  {"symbol":"ETH-USDC","minQty":0.001,"status":1,"tickSize":0.01,"stepSize":0.0001},
  {"symbol":"LUNA-USDT","minQty":1,"status":0,"tickSize":0.0001,"stepSize":1},
  {"symbol":"DOGE-USDT","minQty":1,"status":1,"tickSize":0.00001,"stepSize":1}
]}})";

using BingxListTest = GenericListTest;

TEST_F(BingxListTest, FuturesVenuesKeepAndReadTheirRows) {
    // Tick and step come from digit counts: pricePrecision 1 gives 0.1 and quantityPrecision 4
    // gives 0.0001. SOL-USDT sends its status and minimum as strings and must still be kept.
    const ListCase cases[] = {
        {VenueId::BingxSwap,
         {{"/openApi/swap/v2/quote/contracts", kBingxSwap}},
         {"BTC-USDT BTC tick=0.1 step=0.0001 min=1e-4 size=1 lev=125",
          "ETH-USDT ETH tick=0.01 step=0.01 min=0.01 size=1 lev=125",
          "SOL-USDT SOL tick=0.001 step=1 min=1 size=1 lev=125"}},
    };
    expect_lists(cases);
}

// An element read with every member missing: the defaults of the reading rules, and the keep
// conditions alone decide.
TEST_F(BingxListTest, FuturesRowsWithMissingMembersTakeTheDefaults) {
    // Absent precisions count as 0 digits, so tick and step become 1.
    const ListCase cases[] = {
        {VenueId::BingxSwap,
         {{"/openApi/swap/v2/quote/contracts", R"({"data":[{"symbol":"X-USDT","status":1}]})"}},
         {"X-USDT X tick=1 step=1 min=0 size=1 lev=125"}},
    };
    expect_lists(cases);
}

TEST_F(BingxListTest, SpotVenuesKeepAndReadTheirRows) {
    // Spot steps are taken as sent, not derived from digits, and leverage is 1.
    const ListCase cases[] = {
        {VenueId::BingxSpot,
         {{"/openApi/spot/v1/common/symbols", kBingxSpot}},
         {"BTC-USDT BTC tick=0.01 step=0.000001 min=1e-5 size=1 lev=1",
          "DOGE-USDT DOGE tick=0.00001 step=1 min=1 size=1 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
