#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

// The contexts match the universe by position, the delisted coin included.
const char* const kHyperliquid = R"([{"universe":[
  {"name":"BTC","szDecimals":5,"maxLeverage":50,"marginTableId":56},
  {"name":"ETH","szDecimals":4,"maxLeverage":25},
  {"name":"MATIC","szDecimals":1,"maxLeverage":20,"isDelisted":true},
  {"name":"kPEPE","szDecimals":0,"maxLeverage":10},
  {"name":"NOCTX","szDecimals":2,"maxLeverage":3,"onlyIsolated":true}
],"marginTables":[]},[
  {"funding":"0.0000125","openInterest":"1","prevDayPx":"65000","dayNtlVlm":"1","premium":"0","oraclePx":"65430",
   "markPx":"65432.1","midPx":"65432.5","impactPxs":["65432","65433"],"dayBaseVlm":"1"},
  {"markPx":"3456.7"},
  {"markPx":"0.5"},
  {"markPx":"0.000123"}
]])";

const char* const kHlSpot = R"([{"tokens":[
  {"name":"USDC","szDecimals":8,"weiDecimals":8,"index":0,"tokenId":"0x6d1e7cde53ba9467b783cb7c530ce054",
   "isCanonical":true,"evmContract":null,"fullName":null},
  {"name":"PURR","szDecimals":0,"weiDecimals":5,"index":1,"tokenId":"0xc1fb593aeffbeb02f85e0308e9956a90",
   "isCanonical":true},
  {"name":"HYPE","szDecimals":2,"weiDecimals":8,"index":150,"tokenId":"0x0d01dc56dcaaca66ad901c959b4011ec"}
 ],"universe":[
  {"tokens":[1,0],"name":"PURR/USDC","index":0,"isCanonical":true},
  {"tokens":[150,0],"name":"@107","index":107,"isCanonical":false}
 ]},[
  {"dayNtlVlm":"1","markPx":"4.19","midPx":"4.2","prevDayPx":"4.1","circulatingSupply":"1","coin":"PURR/USDC"},
  {"dayNtlVlm":"1","markPx":"25.1","midPx":"25.123","prevDayPx":"24","circulatingSupply":"1","coin":"@107"}
]])";

using HyperliquidListTest = GenericListTest;

TEST_F(HyperliquidListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        // BTC: five figures (1) beat 10^-1; kPEPE: 10^-6 beats five figures; NOCTX has no context.
        {VenueId::Hyperliquid,
         {{"/info", kHyperliquid}},
         {"BTC BTC tick=1 step=0.00001 min=1e-5 size=1 lev=50",
          "ETH ETH tick=0.1 step=0.0001 min=1e-4 size=1 lev=25",
          "NOCTX NOCTX tick=1 step=0.01 min=0.01 size=1 lev=3",
          "kPEPE kPEPE tick=0.000001 step=1 min=1 size=1 lev=10"}},
    };
    expect_lists(cases);
}

// An element read with every member missing: the defaults of the reading rules, and the keep
// conditions alone decide.
TEST_F(HyperliquidListTest, FuturesRowsWithMissingMembersTakeTheDefaults) {
    const ListCase cases[] = {
        {VenueId::Hyperliquid,
         {{"/info", R"([{"universe":[{"name":"BTC"}]}])"}},
         {"BTC BTC tick=1 step=1 min=1 size=1 lev=1"}},
    };
    expect_lists(cases);
}

TEST_F(HyperliquidListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        {VenueId::HlSpot,
         {{"/info", kHlSpot}},
         {"HYPE/USDC HYPE tick=0.001 step=0.01 min=0.01 size=1 lev=1",
          "PURR/USDC PURR tick=0.0001 step=1 min=1 size=1 lev=1"}},
    };
    expect_lists(cases);
}

TEST_F(HyperliquidListTest, SpotListsOfAnotherShapeGiveNoRows) {
    const ListCase cases[] = {
        {VenueId::HlSpot, {{"/info", R"({"error":"bad request"})"}}, {}},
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
