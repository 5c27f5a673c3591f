/*
 * Runs Gate's futures and spot instrument lists through the loader and compares the outcome as one
 * text line per instrument. The reply bodies are constants served by path through the shared
 * fixture, so each case ties a venue to the path it must request. The bodies mix rows to keep with
 * rows to reject, and the last test serves an error object in place of a list.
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

const char* const kGateUsdt = R"([
  {"name":"BTC_USDT","type":"direct","quanto_multiplier":"0.0001","ref_discount_rate":"0","order_price_deviate":"0.5",
   "maintenance_rate":"0.005","mark_type":"index","last_price":"38026","mark_price":"37985.6",
   "index_price":"37954.92","mark_price_round":"0.01","funding_offset":0,"in_delisting":false,
   "interest_rate":"0.0003","order_price_round":"0.1","order_size_min":1,"funding_interval":28800,
   "leverage_min":"1","leverage_max":"100","maker_fee_rate":"-0.00025","taker_fee_rate":"0.00075",
   "order_size_max":1000000,"orders_limit":50,"enable_bonus":true,"create_time":1669688556},
  {"name":"LUNA_USDT","quanto_multiplier":"1","order_price_round":"0.0001","order_size_min":1,"in_delisting":true,
   "leverage_max":"20"},
  {"name":"ETH_USDT","quanto_multiplier":"0.01","order_price_round":"0.01","order_size_min":1,"in_delisting":"true",
   "leverage_max":"100"}
])";

// Only BTC_USDT passes: ETH_BTC is not quoted in USDT, LUNA_USDT is untradable, and NEW_USDT is
// merely buyable. The precisions count decimals, so precision 1 gives tick 0.1 and
// amount_precision 6 gives step 0.000001.
const char* const kGateSpot = R"([
  {"id":"BTC_USDT","base":"BTC","base_name":"Bitcoin","quote":"USDT","quote_name":"Tether","fee":"0.2",
   "min_base_amount":"0.00001","min_quote_amount":"3","max_base_amount":"","max_quote_amount":"5000000",
   "amount_precision":6,"precision":1,"trade_status":"tradable","sell_start":0,"buy_start":0,"delisting_time":0,
   "type":"normal","trade_url":"https://www.gate.io/trade/BTC_USDT"},
  {"id":"ETH_BTC","base":"ETH","quote":"BTC","amount_precision":4,"precision":6,"trade_status":"tradable"},
  {"id":"LUNA_USDT","base":"LUNA","quote":"USDT","amount_precision":2,"precision":4,"trade_status":"untradable"},
  {"id":"NEW_USDT","base":"NEW","quote":"USDT","amount_precision":2,"precision":4,"trade_status":"buyable"}
])";

using GateListTest = GenericListTest;

// Sizes are expected in coins, not contracts: for BTC one contract is 0.0001, so order_size_min 1
// gives min 1e-4. LUNA_USDT is missing from the expected rows because it is being delisted.
TEST_F(GateListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        // Only the JSON value true delists; the text "true" does not.
        {VenueId::GateUsdt,
         {{"/api/v4/futures/usdt/contracts", kGateUsdt}},
         {"BTC_USDT BTC tick=0.1 step=0.0001 min=1e-4 size=1e-4 lev=100",
          "ETH_USDT ETH tick=0.01 step=0.01 min=0.01 size=0.01 lev=100"}},
    };
    expect_lists(cases);
}

// Size and leverage are expected as 1 for spot, as the reply has no field for either.
TEST_F(GateListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::GateSpot,
         {{"/api/v4/spot/currency_pairs", kGateSpot}},
         {"BTC_USDT BTC tick=0.1 step=0.000001 min=1e-5 size=1 lev=1"}},
    };
    expect_lists(cases);
}

// An error object where a list belongs counts as a successful load with no rows, so the caller
// sees an empty list and not a failure.
TEST_F(GateListTest, SpotListsOfAnotherShapeGiveNoRows) {
    const ListCase cases[] = {
        {VenueId::GateSpot,
         {{"/api/v4/spot/currency_pairs", R"({"label":"INVALID_KEY","message":"bad"})"}},
         {}},
    };
    for (const ListCase& c : cases) {
        // Reads the first reply for the trace, so a case here needs at least one.
        SCOPED_TRACE(std::string(stored_id(c.venue)) + " " + c.replies.begin()->second);
        // The bodies have to be in place before load asks for them.
        serve_bodies(c.replies);
        const auto rows = load(c.venue);
        ASSERT_TRUE(rows) << rows.error().text;
        EXPECT_EQ(described(*rows), c.rows);
    }
}

}  // namespace
}  // namespace dudovevo
