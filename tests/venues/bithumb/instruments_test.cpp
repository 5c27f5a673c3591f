/*
 * Checks the Bithumb KRW instrument list, built from a ticker reply whose keys are the coins. One
 * test covers the rows made from a good reply, the other covers replies without a usable coin map.
 * The ticker carries no price step, so the expected tick follows from the closing price.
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

// Member order is not name order; "date" stands beside the coins.
const char* const kBithumb = R"({"status":"0000","data":{
  "XRP":{"opening_price":"1450","closing_price":"1499","min_price":"1440","max_price":"1510",
         "units_traded":"123.4","acc_trade_value":"1","prev_closing_price":"1450","units_traded_24H":"1",
         "acc_trade_value_24H":"1","fluctate_24H":"49","fluctate_rate_24H":"3.38"},
  "BTC":{"opening_price":"95000000","closing_price":"96500000","min_price":"94000000","max_price":"97000000"},
  "ETH":{"closing_price":"4500000"},
  "DOGE":{"closing_price":"250.5"},
  "SHIB":{"closing_price":"0.0321"},
  "date":"1700000000000"
}})";

using BithumbListTest = GenericListTest;

// Rows come out sorted by name, so XRP moves from first to last, and date is skipped as its value
// is no object. The tick grows with the price: 0.0321 gives 0.0001, 250.5 gives 0.1, 1499 gives 1,
// and 4500000 and 96500000 both give 1000.
TEST_F(BithumbListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::BithumbKrw,
         {{"/public/ticker/ALL_KRW", kBithumb}},
         {"BTC_KRW BTC tick=1000 step=0.0001 min=0 size=1 lev=1",
          "DOGE_KRW DOGE tick=0.1 step=0.0001 min=0 size=1 lev=1",
          "ETH_KRW ETH tick=1000 step=0.0001 min=0 size=1 lev=1",
          "SHIB_KRW SHIB tick=0.0001 step=0.0001 min=0 size=1 lev=1",
          "XRP_KRW XRP tick=1 step=0.0001 min=0 size=1 lev=1"}},
    };
    expect_lists(cases);
}

// A reply with no data, or with an array in its place, is a success with no rows, not an error.
TEST_F(BithumbListTest, SpotListsOfAnotherShapeGiveNoRows) {
    const ListCase cases[] = {
        {VenueId::BithumbKrw, {{"/public/ticker/ALL_KRW", R"({"status":"5600","message":"busy"})"}}, {}},
        {VenueId::BithumbKrw, {{"/public/ticker/ALL_KRW", R"({"data":[{"closing_price":"1"}]})"}}, {}},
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
