/*
 * Runs one canned Phemex product reply through the shared list fixture and checks which contracts
 * are kept and how their fields are read. Of the four rows only BTCUSDT is expected: BTCUSD sits
 * in the separate `products` list and settles in BTC, ETHUSDC settles in USDC, and LUNAUSDT is
 * delisted.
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

const char* const kPhemex = R"({"code":0,"msg":"","data":{"ratioScale":8,"currencies":[],
 "products":[{"symbol":"BTCUSD","type":"Perpetual","status":"Listed","settleCurrency":"BTC","tickSize":"0.5"}],
 "perpProductsV2":[
  {"symbol":"BTCUSDT","code":41541,"type":"PerpetualV2","displaySymbol":"BTC / USDT","indexSymbol":".BTCUSDT",
   "markSymbol":".MBTCUSDT","fundingRateSymbol":".BTCUSDTFR","contractUnderlyingAssets":"BTC",
   "settleCurrency":"USDT","quoteCurrency":"USDT","tickSize":"0.1","priceScale":0,"ratioScale":0,
   "pricePrecision":1,"baseCurrency":"BTC","description":"BTC/USDT perpetual","status":"Listed","tipOrderQty":0,
   "listTime":1668225600000,"majorSymbol":true,"defaultLeverage":"-10","fundingInterval":28800,
   "maxLeverage":100,"qtyPrecision":3,"qtyStepSize":"0.001"},
  {"symbol":"ETHUSDC","settleCurrency":"USDC","quoteCurrency":"USDC","tickSize":"0.01","baseCurrency":"ETH",
   "status":"Listed","maxLeverage":100,"qtyStepSize":"0.01"},
  {"symbol":"LUNAUSDT","settleCurrency":"USDT","quoteCurrency":"USDT","tickSize":"0.0001","baseCurrency":"LUNA",
   "status":"Delisted","maxLeverage":20,"qtyStepSize":"1"}
 ]}})";

using PhemexListTest = GenericListTest;

TEST_F(PhemexListTest, FuturesVenuesKeepAndReadTheirRows) {
    // A case holds the venue, request paths with their replies, and the kept rows as text. For
    // BTCUSDT the step and the minimum both equal qtyStepSize, 0.001, and the leverage is
    // maxLeverage, 100, not the defaultLeverage of -10.
    const ListCase cases[] = {
        {VenueId::PhemexUsdt,
         {{"/public/products", kPhemex}},
         {"BTCUSDT BTC tick=0.1 step=0.001 min=0.001 size=1 lev=100"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
