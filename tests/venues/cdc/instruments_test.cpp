/*
 * Feeds canned instrument lists to the two cdc venues and checks which rows survive and what is
 * read from them. Each case ties a venue to a request path, the reply served there and the
 * expected rows, one line of text per instrument; expect_lists does the comparing. Both venues ask
 * the same path, so the filtering by instrument type has to happen on reading.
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

// One list of every instrument type; cdc_spot reads the same reply.
const char* const kCdcPerp = R"({"id":1,"method":"public/get-instruments","code":0,"result":{"data":[
  {"symbol":"BTCUSD-PERP","inst_type":"PERPETUAL_SWAP","display_name":"BTCUSD Perpetual","base_ccy":"BTC",
   "quote_ccy":"USD","quote_decimals":1,"quantity_decimals":4,"price_tick_size":"0.1","qty_tick_size":"0.0001",
   "max_leverage":"100","tradable":true,"expiry_timestamp_ms":0,"underlying_symbol":"BTCUSD-INDEX"},
  {"symbol":"ETHUSDT-PERP","inst_type":"PERPETUAL_SWAP","base_ccy":"ETH","quote_ccy":"USDT",
   "price_tick_size":"0.01","qty_tick_size":"0.001","max_leverage":"50","tradable":true},
  {"symbol":"BTC_USD","inst_type":"CCY_PAIR","base_ccy":"BTC","quote_ccy":"USD","price_tick_size":"0.01",
   "qty_tick_size":"0.00001","max_leverage":"10","tradable":true},
  {"symbol":"ETH_USDT","inst_type":"CCY_PAIR","base_ccy":"ETH","quote_ccy":"USDT","price_tick_size":"0.01",
   "qty_tick_size":"0.0001","tradable":true},
  {"symbol":"BTC_EUR","inst_type":"CCY_PAIR","base_ccy":"BTC","quote_ccy":"EUR","price_tick_size":"0.01",
   "qty_tick_size":"0.00001","tradable":true},
  {"symbol":"SOL_USD","inst_type":"CCY_PAIR","base_ccy":"SOL","quote_ccy":"USD","tradable":false},
  {"symbol":"SOLUSD-PERP","inst_type":"PERPETUAL_SWAP","base_ccy":"SOL","quote_ccy":"USD","tradable":false},
  {"symbol":"BTCEUR-PERP","inst_type":"PERPETUAL_SWAP","base_ccy":"BTC","quote_ccy":"EUR","tradable":true},
  {"symbol":"BTCUSD-251226","inst_type":"FUTURE","base_ccy":"BTC","quote_ccy":"USD","tradable":true}
]}})";

// The SOL_USD row has valid tick sizes here, so only its tradable flag can be what keeps it out.
const char* const kCdcSpot = R"({"id":1,"method":"public/get-instruments","code":0,"result":{"data":[
  {"symbol":"BTCUSD-PERP","inst_type":"PERPETUAL_SWAP","base_ccy":"BTC","quote_ccy":"USD",
   "price_tick_size":"0.1","qty_tick_size":"0.0001","max_leverage":"100","tradable":true},
  {"symbol":"BTC_USD","inst_type":"CCY_PAIR","display_name":"BTC/USD","base_ccy":"BTC","quote_ccy":"USD",
   "quote_decimals":2,"quantity_decimals":5,"price_tick_size":"0.01","qty_tick_size":"0.00001",
   "max_leverage":"10","tradable":true,"expiry_timestamp_ms":0,"underlying_symbol":""},
  {"symbol":"ETH_USDT","inst_type":"CCY_PAIR","base_ccy":"ETH","quote_ccy":"USDT","price_tick_size":"0.01",
   "qty_tick_size":"0.0001","tradable":true},
  {"symbol":"BTC_EUR","inst_type":"CCY_PAIR","base_ccy":"BTC","quote_ccy":"EUR","price_tick_size":"0.01",
   "qty_tick_size":"0.00001","tradable":true},
  {"symbol":"SOL_USD","inst_type":"CCY_PAIR","base_ccy":"SOL","quote_ccy":"USD","price_tick_size":"0.001",
   "qty_tick_size":"0.001","tradable":false}
]}})";

using CdcListTest = GenericListTest;

// Three conditions are tested, each by a row that fails it alone: BTCUSD-251226 has the wrong
// type, BTCEUR-PERP the wrong quote currency, and SOLUSD-PERP isn't tradable. USD and USDT quotes
// both pass.
TEST_F(CdcListTest, FuturesVenuesKeepAndReadTheirRows) {
    // The step keeps the text of qty_tick_size, while min holds the same value as a number and so
    // may print differently: "0.0001" shows as step=0.0001 and min=1e-4.
    const ListCase cases[] = {
        {VenueId::CdcPerp,
         {{"/exchange/v1/public/get-instruments", kCdcPerp}},
         {"BTCUSD-PERP BTC tick=0.1 step=0.0001 min=1e-4 size=1 lev=100",
          "ETHUSDT-PERP ETH tick=0.01 step=0.001 min=0.001 size=1 lev=50"}},
    };
    expect_lists(cases);
}

// Takes the CCY_PAIR rows where the other venue takes the swaps; the EUR quote and the untradable
// row are rejected here too.
TEST_F(CdcListTest, SpotVenuesKeepAndReadTheirRows) {
    // A pair that names max_leverage keeps it, so BTC_USD has 10. ETH_USDT has no such field and
    // falls back to 1. A step of 0.00001 gives min=1e-5.
    const ListCase cases[] = {
        {VenueId::CdcSpot,
         {{"/exchange/v1/public/get-instruments", kCdcSpot}},
         {"BTC_USD BTC tick=0.01 step=0.00001 min=1e-5 size=1 lev=10",
          "ETH_USDT ETH tick=0.01 step=0.0001 min=1e-4 size=1 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
