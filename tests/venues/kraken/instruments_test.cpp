/*
 * Feeds canned instrument lists to the loader and checks which rows are kept and how they come out
 * as text lines. A ListCase pairs a venue with bodies keyed by request path and with the expected
 * lines, which hold symbol, base, tick, step, minimum, size and leverage. The lines stand in
 * symbol order, not in reply order, so a new row must be placed by its symbol. The last test runs
 * the serve, load and describe steps itself, to show that a reply of the wrong shape gives an
 * empty list and no error.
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

const char* const kKrakenPerp = R"({"result":"success","instruments":[
  {"symbol":"PF_XBTUSD","type":"flexible_futures","underlying":"rr_xbtusd","tickSize":1,"contractSize":1,
   "tradeable":true,"impactMidSize":1,"maxPositionSize":1000000,"openingDate":"2022-01-01T00:00:00.000Z",
   "marginLevels":[{"numNonContractUnits":0,"initialMargin":0.02,"maintenanceMargin":0.01}],
   "fundingRateCoefficient":8,"maxRelativeFundingRate":0.001,"isin":"GB00J62YGL67",
   "contractValueTradePrecision":4,"postOnly":false,"category":"Layer 1","tags":[]},
  {"symbol":"PF_ETHUSD","type":"flexible_futures","tickSize":0.1,"tradeable":true,"contractValueTradePrecision":3},
  {"symbol":"FI_XBTUSD_250627","type":"futures_inverse","tickSize":0.5,"tradeable":true,
   "contractValueTradePrecision":0},
  {"symbol":"PF_LUNAUSD","type":"flexible_futures","tickSize":0.0001,"tradeable":false,
   "contractValueTradePrecision":0},
  {"symbol":"PF_DOGEUSD","type":"flexible_futures","tickSize":"0.000001","tradeable":true,
   "contractValueTradePrecision":-1}
]})";

// Pairs keyed by Kraken's own names, which sort in another order than the wsnames.
const char* const kKrakenSpot = R"({"error":[],"result":{
  "XXBTZUSD":{"altname":"XBTUSD","wsname":"XBT/USD","aclass_base":"currency","base":"XXBT",
   "aclass_quote":"currency","quote":"ZUSD","lot":"unit","cost_decimals":5,"pair_decimals":1,"lot_decimals":8,
   "lot_multiplier":1,"leverage_buy":[2,3,4,5],"leverage_sell":[2,3,4,5],"fees":[[0,0.4]],
   "fees_maker":[[0,0.25]],"fee_volume_currency":"ZUSD","margin_call":80,"margin_stop":40,"ordermin":"0.00005",
   "costmin":"0.5","tick_size":"0.1","status":"online"},
  "XDGUSDT":{"altname":"XDGUSDT","wsname":"XDG/USDT","base":"XXDG","quote":"USDT","lot_decimals":8,
   "ordermin":"20","tick_size":"0.0000001","status":"online"},
  "XXBTZEUR":{"altname":"XBTEUR","wsname":"XBT/EUR","lot_decimals":8,"ordermin":"0.00005","tick_size":"0.1",
   "status":"online"},
  "XETHZUSD.d":{"altname":"ETHUSD.d","lot_decimals":8,"ordermin":"0.002","tick_size":"0.01","status":"online"},
  "SOLUSD":{"altname":"SOLUSD","wsname":"SOL/USD","lot_decimals":8,"ordermin":"0.02","tick_size":"0.01",
   "status":"cancel_only"},
  "ADAUSD":{"altname":"ADAUSD","wsname":"ADA/USD","lot_decimals":8,"ordermin":"15","tick_size":"0.000001",
   "status":"online"}
}})";

using KrakenListTest = GenericListTest;

// Two rows must vanish: FI_XBTUSD_250627 is of type futures_inverse and PF_LUNAUSD has tradeable
// false. The step is ten to the power of minus contractValueTradePrecision, so 4 gives 0.0001 and
// -1 gives 10. A tickSize is read as a number or as text, and leverage is 50 even for the rows
// without marginLevels.
TEST_F(KrakenListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::KrakenPerp,
         {{"/derivatives/api/v3/instruments", kKrakenPerp}},
         {"PF_DOGEUSD DOGE tick=0.000001 step=10 min=10 size=1 lev=50",
          "PF_ETHUSD ETH tick=0.1 step=0.001 min=0.001 size=1 lev=50",
          "PF_XBTUSD BTC tick=1 step=0.0001 min=1e-4 size=1 lev=50"}},
    };
    expect_lists(cases);
}

// The symbol comes from wsname with the base renamed, so XBT/USD turns into BTC/USD and XDG/USDT
// into DOGE/USDT. Dropped are the EUR pair, the pair without a wsname and the one whose status is
// cancel_only. lot_decimals 8 gives the step 0.00000001, and ordermin gives the minimum.
TEST_F(KrakenListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::KrakenSpot,
         {{"/0/public/AssetPairs", kKrakenSpot}},
         {"ADA/USD ADA tick=0.000001 step=0.00000001 min=15 size=1 lev=1",
          "BTC/USD BTC tick=0.1 step=0.00000001 min=5e-5 size=1 lev=1",
          "DOGE/USDT DOGE tick=0.0000001 step=0.00000001 min=20 size=1 lev=1"}},
    };
    expect_lists(cases);
}

// A missing result and a result that is an array instead of an object both count as a list with no
// rows.
TEST_F(KrakenListTest, SpotListsOfAnotherShapeGiveNoRows) {
    const ListCase cases[] = {
        {VenueId::KrakenSpot, {{"/0/public/AssetPairs", R"({"error":["EGeneral:Too many requests"]})"}}, {}},
        {VenueId::KrakenSpot,
         {{"/0/public/AssetPairs", R"({"result":[{"wsname":"XBT/USD","status":"online"}]})"}},
         {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(std::string(stored_id(c.venue)) + " " + c.replies.begin()->second);
        serve_bodies(c.replies);
        const auto rows = load(c.venue);
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_EQ(described(*rows), c.rows);
    }
}

}  // namespace
}  // namespace dudovevo
