/*
 * Checks which rows of the HTX contract and symbol lists are kept and how their members become
 * tick, step, minimum, size and leverage. Each test maps a request path to a canned reply and
 * compares the printed instruments through expect_lists. The replies mix good rows with rows to be
 * dropped.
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

const char* const kHtxLinear = R"({"status":"ok","data":[
  {"symbol":"BTC","contract_code":"BTC-USDT","contract_size":0.001,"price_tick":0.1,"delivery_date":"",
   "delivery_time":"","create_date":"20201021","contract_status":1,"settlement_date":"1700000000000",
   "support_margin_mode":"all","business_type":"swap","pair":"BTC-USDT","contract_type":"swap",
   "trade_partition":"USDT"},
  {"symbol":"LUNA","contract_code":"LUNA-USDT","contract_size":1,"price_tick":0.0001,"contract_status":5},
  {"symbol":"ETH","contract_code":"ETH-USDT","contract_size":0.01,"price_tick":0.01,"contract_status":1}
],"ts":1700000000000})";

// Only the first row passes: the others are quoted in btc, are offline, or write the quote as
// "USDT".
const char* const kHtxSpot = R"({"status":"ok","data":[
  {"tags":"","state":"online","wr":"1.5","sc":"btcusdt","p":[{"id":9,"name":"Grayscale","weight":91}],
   "bcdn":"BTC","qcdn":"USDT","elr":null,"tpp":2,"tap":6,"fp":8,"smlr":null,"flr":null,"whe":false,"cd":false,
   "te":true,"sp":"main","d":null,"bc":"btc","qc":"usdt","toa":1514779200000,"ttp":8,"w":999400000,"lr":5,
   "dn":"BTC/USDT"},
  {"state":"online","sc":"ethbtc","tpp":6,"tap":4,"bc":"eth","qc":"btc"},
  {"state":"offline","sc":"lunausdt","tpp":4,"tap":2,"bc":"luna","qc":"usdt"},
  {"state":"online","sc":"XUSDT","tpp":4,"tap":2,"bc":"x","qc":"USDT"}
]})";

using HtxListTest = GenericListTest;

// For a linear contract, contract_size serves as step, minimum and size alike, so ETH-USDT gets
// 0.01 for all three. The row with contract_status 5 is dropped, and leverage is 100 although the
// reply names none.
TEST_F(HtxListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::HtxLinear,
         {{"/linear-swap-api/v1/swap_contract_info?business_type=swap", kHtxLinear}},
         {"BTC-USDT BTC tick=0.1 step=0.001 min=0.001 size=0.001 lev=100",
          "ETH-USDT ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=100"}},
    };
    expect_lists(cases);
}

// Spot rows give counts of decimals, not steps: tpp 2 becomes a tick of 0.01 and tap 6 a step of
// 0.000001, which is the minimum too.
TEST_F(HtxListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        // "qc" must be "usdt" exactly.
        {VenueId::HtxSpot,
         {{"/v2/settings/common/symbols", kHtxSpot}},
         {"btcusdt BTC tick=0.01 step=0.000001 min=1e-6 size=1 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
