/*
 * Serves canned market and ticker replies from a fake server and checks the instrument rows that
 * the Upbit loader builds from them. Loading takes two steps: the market list gives the KRW names,
 * these are joined into one ticker query, and the ticker rows then become the instruments. The
 * query therefore has to match the served path exactly, and the rows depend on the second reply
 * rather than on the first.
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

const char* const kUpbitMarkets = R"([
  {"market":"KRW-BTC","korean_name":"비트코인","english_name":"Bitcoin"},
  {"market":"BTC-ETH","korean_name":"이더리움","english_name":"Ethereum"},
  {"market":"KRW-ETH","korean_name":"이더리움","english_name":"Ethereum"},
  {"market":"USDT-BTC","korean_name":"비트코인","english_name":"Bitcoin"},
  {"market":"krw-xrp","korean_name":"리플","english_name":"XRP"},
  {"market":"KRW-XRP","korean_name":"리플","english_name":"XRP"},
  {"market":"KRW-MEW","korean_name":"캣인어독스월드","english_name":"cat in a dogs world"},
  {"market":"KRW-SHIB","korean_name":"시바이누","english_name":"Shiba Inu"}
])";

// The price picks the expected tick: 65000000 and 4500000 give 1000, 1500 gives 1, 999.99 gives
// 0.1 and 0.5 gives 0.0001. The first row is full and the others carry just the two fields the
// expected rows depend on.
const char* const kUpbitTickers = R"([
  {"market":"KRW-BTC","trade_date":"20240101","trade_time":"000000","trade_date_kst":"20240101",
   "trade_time_kst":"090000","trade_timestamp":1704067200000,"opening_price":64000000,"high_price":66000000,
   "low_price":63000000,"trade_price":65000000,"prev_closing_price":64000000,"change":"RISE",
   "change_price":1000000,"change_rate":0.015,"signed_change_price":1000000,"signed_change_rate":0.015,
   "trade_volume":0.01,"acc_trade_price":1,"acc_trade_price_24h":1,"acc_trade_volume":1,
   "acc_trade_volume_24h":1,"highest_52_week_price":1,"highest_52_week_date":"2024-01-01",
   "lowest_52_week_price":1,"lowest_52_week_date":"2023-01-01","timestamp":1704067200000},
  {"market":"KRW-ETH","trade_price":4500000},
  {"market":"KRW-XRP","trade_price":1500},
  {"market":"KRW-MEW","trade_price":999.99},
  {"market":"KRW-SHIB","trade_price":0.5}
])";

using UpbitListTest = GenericListTest;

// BTC-ETH, USDT-BTC and the lower-case krw-xrp must be missing from both the query and the rows.
// The query keeps the order of the market list, while the expected rows stand in symbol order, so
// KRW-MEW comes before KRW-XRP.
TEST_F(UpbitListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::UpbitKrw,
         {{"/v1/market/all", kUpbitMarkets},
          {"/v1/ticker?markets=KRW-BTC,KRW-ETH,KRW-XRP,KRW-MEW,KRW-SHIB", kUpbitTickers}},
         {"KRW-BTC BTC tick=1000 step=0.00000001 min=0 size=1 lev=1",
          "KRW-ETH ETH tick=1000 step=0.00000001 min=0 size=1 lev=1",
          "KRW-MEW MEW tick=0.1 step=0.00000001 min=0 size=1 lev=1",
          "KRW-SHIB SHIB tick=0.0001 step=0.00000001 min=0 size=1 lev=1",
          "KRW-XRP XRP tick=1 step=0.00000001 min=0 size=1 lev=1"}},
    };
    expect_lists(cases);
}

// An error object in place of either list is no load failure. In the first case it leaves the
// query with nothing after "markets=", and the text price "1500" still reads as a number and gives
// tick 1; in the second no rows are left.
TEST_F(UpbitListTest, SpotListsOfAnotherShapeGiveNoRows) {
    const ListCase cases[] = {
        // The ticker list is read as it comes: a market the list did not name still gives a row.
        {VenueId::UpbitKrw,
         {{"/v1/market/all", R"({"error":{"name":"too_many_requests"}})"},
          {"/v1/ticker?markets=", R"([{"market":"KRW-BTC","trade_price":"1500"}])"}},
         {"KRW-BTC BTC tick=1 step=0.00000001 min=0 size=1 lev=1"}},
        {VenueId::UpbitKrw,
         {{"/v1/market/all", kUpbitMarkets},
          {"/v1/ticker?markets=KRW-BTC,KRW-ETH,KRW-XRP,KRW-MEW,KRW-SHIB",
           R"({"error":{"name":"404","message":"Code not found"}})"}},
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

// The market names go into the ticker query unencoded; names that would change it stay out.
TEST_F(UpbitListTest, UpbitLeavesOutMarketsThatWouldChangeTheQuery) {
    // An "&" would start a second markets parameter, "#" a fragment, and a comma would split one
    // name into two.
    serve_bodies(
        {{"/v1/market/all", R"([{"market":"KRW-BTC"},{"market":"KRW-A&markets=KRW-B"},
                    {"market":"KRW-X#"},{"market":"KRW-Y Z"},{"market":"KRW-C,D"},{"market":"KRW-1INCH"}])"},
         {"/v1/ticker?markets=KRW-BTC,KRW-1INCH", R"([{"market":"KRW-BTC","trade_price":65000000}])"}});
    const auto rows = load(VenueId::UpbitKrw);
    ASSERT_TRUE(rows) << rows.error().text;
    // KRW-1INCH is asked for but has no ticker row in the reply, so it yields no instrument.
    EXPECT_EQ(symbols_of(*rows), std::vector<std::string>{"KRW-BTC"});
    // The count is asserted first because the next line reads the second request, the ticker query
    // that follows the market list.
    ASSERT_EQ(server_.requests().size(), 2u);
    EXPECT_EQ(server_.requests()[1].target, "/v1/ticker?markets=KRW-BTC,KRW-1INCH");
}

}  // namespace
}  // namespace dudovevo
