/*
 * Checks which Whitebit markets are kept as futures and which as spot, and how the kept rows are
 * read. Each venue id is paired with a canned reply for the same path and with one expected line
 * per kept market. The shared list fixture does the reading and comparing, so the rows and the
 * expected lines have to be changed together.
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

// Futures and spot markets in one list; whitebit_spot reads the same reply.
const char* const kWhitebitFutures = R"([
  {"name":"BTC_PERP","stock":"BTC","money":"USDT","stockPrec":"4","moneyPrec":"1","feePrec":"6","makerFee":"0.01",
   "takerFee":"0.055","minAmount":"0.0001","minTotal":"5","maxTotal":"17500000","tradesEnabled":true,
   "isCollateral":true,"type":"futures","tickSize":"0.1","stepSize":"0.0001"},
  {"name":"BTC_USDT","stock":"BTC","money":"USDT","stockPrec":"5","moneyPrec":"2","minAmount":"0.00001",
   "minTotal":"5","tradesEnabled":true,"isCollateral":true,"type":"spot","tickSize":"0.01","stepSize":"0.00001"},
  {"name":"ETH_PERP","stock":"ETH","money":"USDT","minAmount":"0.001","tradesEnabled":false,"type":"futures",
   "tickSize":"0.01","stepSize":"0.001"},
  {"name":"ETH_USDC","stock":"ETH","money":"USDC","minAmount":"0.001","tradesEnabled":true,"type":"spot",
   "tickSize":"0.01","stepSize":"0.001"},
  {"name":"DOGE_USDT","stock":"DOGE","money":"USDT","minAmount":"1","tradesEnabled":true,"type":"spot",
   "tickSize":"0.000001","stepSize":"1"}
])";

// Three rows must be dropped, each for one reason: BTC_PERP is a futures market, ETH_USDC is not
// priced in USDT, and LUNA_USDT has trading disabled. The two that remain meet all three
// conditions.
const char* const kWhitebitSpot = R"([
  {"name":"BTC_PERP","stock":"BTC","money":"USDT","minAmount":"0.0001","tradesEnabled":true,"type":"futures",
   "tickSize":"0.1","stepSize":"0.0001"},
  {"name":"BTC_USDT","stock":"BTC","money":"USDT","stockPrec":"5","moneyPrec":"2","feePrec":"4","makerFee":"0.1",
   "takerFee":"0.1","minAmount":"0.00001","minTotal":"5","maxTotal":"10000000000","tradesEnabled":true,
   "isCollateral":true,"type":"spot","tickSize":"0.01","stepSize":"0.00001"},
  {"name":"ETH_USDC","stock":"ETH","money":"USDC","minAmount":"0.001","tradesEnabled":true,"type":"spot",
   "tickSize":"0.01","stepSize":"0.001"},
  {"name":"LUNA_USDT","stock":"LUNA","money":"USDT","minAmount":"1","tradesEnabled":false,"type":"spot",
   "tickSize":"0.0001","stepSize":"1"},
  {"name":"DOGE_USDT","stock":"DOGE","money":"USDT","minAmount":"1","tradesEnabled":true,"type":"spot",
   "tickSize":"0.000001","stepSize":"1"}
])";

using WhitebitListTest = GenericListTest;

TEST_F(WhitebitListTest, FuturesVenuesKeepAndReadTheirRows) {
    // Only BTC_PERP is left: ETH_PERP has trading disabled and the other three rows are spot. The
    // row names no leverage, yet 100 is expected. Step and minimum are both 0.0001 in the reply,
    // but the minimum is printed as 1e-4, so expected lines must follow that form.
    const ListCase cases[] = {
        {VenueId::WhitebitUsdt,
         {{"/api/v4/public/markets", kWhitebitFutures}},
         {"BTC_PERP BTC tick=0.1 step=0.0001 min=1e-4 size=1 lev=100"}},
    };
    expect_lists(cases);
}

TEST_F(WhitebitListTest, SpotVenuesKeepAndReadTheirRows) {
    // Kept rows are listed in the order of the reply. Spot markets are expected with leverage 1.
    // The tick and step come from tickSize and stepSize: DOGE_USDT has a step of 1, so it trades
    // in whole coins.
    const ListCase cases[] = {
        {VenueId::WhitebitSpot,
         {{"/api/v4/public/markets", kWhitebitSpot}},
         {"BTC_USDT BTC tick=0.01 step=0.00001 min=1e-5 size=1 lev=1",
          "DOGE_USDT DOGE tick=0.000001 step=1 min=1 size=1 lev=1"}},
    };
    expect_lists(cases);
}

}  // namespace
}  // namespace dudovevo
