#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

const char* const kLbank = R"({"result":"true","data":[
  {"symbol":"btc_usdt","quantityAccuracy":"4","minTranQua":"0.0001","priceAccuracy":"2"},
  {"symbol":"eth_btc","quantityAccuracy":"4","minTranQua":"0.001","priceAccuracy":"6"},
  {"symbol":"doge_usdt","quantityAccuracy":"0","minTranQua":"10","priceAccuracy":"6"},
  {"symbol":"sol_USDT","quantityAccuracy":"2","minTranQua":"0.01","priceAccuracy":"3"}
],"error_code":0,"ts":1700000000000})";

using LbankListTest = GenericListTest;

TEST_F(LbankListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::LbankSpot,
         {{"/v2/accuracy.do", kLbank}},
         {"btc_usdt BTC tick=0.01 step=0.0001 min=1e-4 size=1 lev=1",
          "doge_usdt DOGE tick=0.000001 step=1 min=10 size=1 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
