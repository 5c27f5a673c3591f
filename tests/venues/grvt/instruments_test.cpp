#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

const char* const kGrvt = R"({"result":[
  {"instrument":"BTC_USDT_Perp","instrument_hash":"0x030501","base":"BTC","quote":"USDT","kind":"PERPETUAL",
   "venues":["ORDERBOOK","RFQ"],"settlement_period":"PERPETUAL","base_decimals":9,"quote_decimals":6,
   "tick_size":"0.1","min_size":"0.001","create_time":"1727000000000000000","max_position_size":"1000.0"},
  {"instrument":"ETH_USDT_Call_20Oct23_2800","base":"ETH","quote":"USDT","kind":"CALL","tick_size":"0.1",
   "min_size":"0.01"},
  {"instrument":"ETH_USDT_Perp","base":"ETH","quote":"USDT","kind":"PERPETUAL","tick_size":"0.01","min_size":"0.01"}
]})";

using GrvtListTest = GenericListTest;

TEST_F(GrvtListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::GrvtPerp,
         {{"/full/v1/all_instruments", kGrvt}},
         {"BTC_USDT_Perp BTC tick=0.1 step=0.001 min=0.001 size=1 lev=50",
          "ETH_USDT_Perp ETH tick=0.01 step=0.01 min=0.01 size=1 lev=50"}},
    };
    expect_lists(cases);
}

// An element read with every member missing: the defaults of the reading rules, and the keep
// conditions alone decide.
TEST_F(GrvtListTest, FuturesRowsWithMissingMembersTakeTheDefaults) {
    const ListCase cases[] = {
        // A step too small for twelve decimals prints as 0.
        {VenueId::GrvtPerp,
         {{"/full/v1/all_instruments",
           R"({"result":[{"instrument":"X_USDT_Perp","base":"X","kind":"PERPETUAL","tick_size":"0.0000000000004",
               "min_size":"0.00000001"}]})"}},
         {"X_USDT_Perp X tick=0 step=0.00000001 min=1e-8 size=1 lev=50"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
