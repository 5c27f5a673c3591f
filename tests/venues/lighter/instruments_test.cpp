#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

const char* const kLighter = R"({"code":200,"order_books":[
  {"symbol":"ETH","market_id":0,"market_type":"perp","status":"active","taker_fee":"0.0000","maker_fee":"0.0000",
   "liquidation_fee":"1.0000","min_base_amount":"0.0050","min_quote_amount":"10.000000",
   "supported_size_decimals":4,"supported_price_decimals":2,"supported_quote_decimals":6},
  {"symbol":"BTC","market_id":1,"market_type":"perp","status":"active","min_base_amount":"0.00020",
   "supported_size_decimals":5,"supported_price_decimals":1},
  {"symbol":"OLD","market_id":2,"market_type":"perp","status":"inactive","supported_size_decimals":0},
  {"symbol":"ETH/USDC","market_id":2048,"market_type":"spot","status":"active","supported_size_decimals":4}
]})";

using LighterListTest = GenericListTest;

TEST_F(LighterListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::LighterPerp,
         {{"/api/v1/orderBooks", kLighter}},
         {"BTC BTC tick=0.1 step=0.00001 min=2e-4 size=1 lev=50",
          "ETH ETH tick=0.01 step=0.0001 min=0.005 size=1 lev=50"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
