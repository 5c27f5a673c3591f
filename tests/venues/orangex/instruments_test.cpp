/*
 * Runs one instruments reply of three rows through the shared list fixture and expects a single
 * line, that of the active perpetual.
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

const char* const kOrangex =
    R"({"jsonrpc":"2.0","usIn":1700000000000001,"usOut":1700000000000002,"usDiff":1,"result":[
  {"tick_size":"0.1","taker_commission":"0.0005","settlement_period":"perpetual","quote_currency":"USDT",
   "min_trade_amount":"0.001","min_qty":"0.001","maker_commission":"0.0002","leverage":100,"kind":"perpetual",
   "is_active":true,"instrument_name":"BTC-USDT-PERPETUAL","currency":"BTC","creation_timestamp":"1",
   "base_currency":"BTC"},
  {"tick_size":"0.01","min_trade_amount":"0.01","min_qty":"0.01","leverage":50,"kind":"perpetual",
   "is_active":false,"instrument_name":"ETH-USDT-PERPETUAL"},
  {"tick_size":"0.5","min_trade_amount":"1","min_qty":"1","leverage":20,"kind":"future","is_active":true,
   "instrument_name":"BTC-27DEC24"}
]})";

using OrangexListTest = GenericListTest;

// The ETH row is inactive and the BTC-27DEC24 row is a future, so neither gives a line. The BTC
// line takes tick, step, minimum and leverage from the reply; the reply names no contract size,
// and size comes out as 1.
TEST_F(OrangexListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::OrangexUsdt,
         {{"/api/v1/public/get_instruments?currency=PERPETUAL", kOrangex}},
         {"BTC-USDT-PERPETUAL BTC tick=0.1 step=0.001 min=0.001 size=1 lev=100"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
