#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/venue_id.hpp"
#include "venues/generic_list_fixture.hpp"

namespace dudovevo {
namespace {

// Replies shaped as the venues' public docs show them, trimmed to a few rows; each list holds rows
// that its keep conditions reject.

// info: [_, _, _, minimum order size, maximum order size, _, _, _, initial margin, minimum margin].
const char* const kBitfinexFuturesConf = R"([[
  ["BTCF0:USTF0",[null,null,null,"0.0001","100",null,null,null,0.01,0.005]],
  ["ETHF0:USTF0",[null,null,null,"0.001","1000",null,null,null,0.3,0.15]],
  ["EURF0:USTF0",[null,null,null,"2","100000"]],
  ["SOLF0:USTF0",[null,null,null,"0.1","5000",null,null,null,0.0000000001,0.00000000005]],
  ["XAUTF0:USTF0",[null,null,null,"0.0002","50",null,null,null,0.05,0.025]],
  ["TESTBTCF0:TESTUSDTF0",[null,null,null,"0.0001","100",null,null,null,0.01,0.005]],
  ["TESTXF0:USTF0",[null,null,null,"1","100",null,null,null,0.01,0.005]],
  ["BTCF0:EUTF0",[null,null,null,"0.0001","100",null,null,null,0.01,0.005]]
]])";

// [symbol, bid, bid size, ask, ask size, daily change, relative change, last price, volume, high, low];
// funding tickers ("f...") have another layout. The zero ETH ticker is replaced by the later one.
const char* const kBitfinexTickers = R"([
  ["tBTCF0:USTF0",65400,1.5,65401,2,100,0.01,65432.1,1234,66000,64000],
  ["tETHF0:USTF0",0,0,0,0,0,0,0,0,0,0],
  ["fUSD",0.0001,0.0002,2,100,0.0001,30,1000,0.00001,0.0001,100,0.00009,0.0001,null,null,50000],
  ["tETHF0:USTF0",3456,1,3457,1,10,0.001,3456.7,100,3500,3300],
  ["tEURF0:USTF0",1.0842,10,1.0844,10,0,0,1.0843,10,1.09,1.08],
  ["tSOLF0:USTF0",149.9,10,150.1,10,1,0.01,150,10,155,145],
  ["tTESTXF0:USTF0",1,1,1,1,0,0,1,1,1,1],
  ["tBTCF0:EUTF0",60000,1,60001,1,0,0,60000.5,1,61000,59000],
  [42,1,2,3]
])";

// info: [_, _, _, minimum order size, maximum order size, ...].
const char* const kBitfinexSpotConf = R"([[
  ["BTCUSD",[null,null,null,"0.00004","2000",null,null,null,0.2,0.1]],
  ["BTCUST",[null,null,null,"0.00004","2000",null,null,null,0.2,0.1]],
  ["BTCEUR",[null,null,null,"0.00004","2000",null,null,null,0.2,0.1]],
  ["DOGE:USD",[null,null,null,"22","500000",null,null,null,0.3,0.15]],
  ["AVAXUSD",[null,null,null,"0.2","10000"]],
  ["ETHUSD",[null,null,null,"0.0008","5000"]],
  ["LEOUSD",[null,null,null,"2","100000"]],
  ["A€US",[null,null,null,"1","1"]],
  [17,[null,null,null,"1","1"]]
]])";

const char* const kBitfinexSpotTickers = R"([
  ["tBTCUSD",43200,1,43201,1,100,0.01,43210,1000,44000,42000],
  ["tBTCUST",43205,1,43206,1,100,0.01,43215,1000,44000,42000],
  ["tBTCEUR",40000,1,40001,1,100,0.01,40000.5,1000,41000,39000],
  ["tDOGE:USD",0.0812,1000,0.0813,1000,0,0,0.08123,100000,0.09,0.07],
  ["tAVAXUSD",35,1,35.1,1,0,0,35.05,100,36,34],
  ["tLEOUSD",5.9,1,6,1,0,0,0,1,6,5.8],
  ["tA€US",1,1,1,1,0,0,1,1,1,1],
  ["fUSD",0.0001,0.0002,2,100,0.0001,30,1000,0.00001,0.0001,100,0.00009,0.0001,null,null,50000]
])";

using BitfinexListTest = GenericListTest;

TEST_F(BitfinexListTest, FuturesVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        // info[8] 0.01 gives 100, 0.3 gives 3, a missing one 100, a tiny one the largest leverage;
        // XAUT has no ticker, the TEST pairs and other settlements are left out.
        {VenueId::BitfinexPerp,
         {{"/v2/conf/pub:info:pair:futures", kBitfinexFuturesConf},
          {"/v2/tickers?symbols=ALL", kBitfinexTickers}},
         {"tBTCF0:USTF0 BTC tick=1 step=0.00000001 min=1e-4 size=1 lev=100",
          "tETHF0:USTF0 ETH tick=0.1 step=0.00000001 min=0.001 size=1 lev=3",
          "tEURF0:USTF0 EUR tick=0.0001 step=0.00000001 min=2 size=1 lev=100",
          "tSOLF0:USTF0 SOL tick=0.01 step=0.00000001 min=0.1 size=1 lev=4294967295"}},
    };
    expect_lists(cases);
}

TEST_F(BitfinexListTest, SpotVenuesKeepAndReadTheirRows) {
    const ListCase cases[] = {
        // BTCUST is kept with its quote UST; EUR quotes, 7-byte names, a zero price and a pair
        // without a ticker are not; the five-figure step of 43,210 is 1.
        {VenueId::BitfinexSpot,
         {{"/v2/conf/pub:info:pair", kBitfinexSpotConf}, {"/v2/tickers?symbols=ALL", kBitfinexSpotTickers}},
         {"tBTCUSD BTC tick=1 step=0.00000001 min=4e-5 size=1 lev=1",
          "tBTCUST BTC tick=1 step=0.00000001 min=4e-5 size=1 lev=1",
          "tDOGE:USD DOGE tick=0.000001 step=0.00000001 min=22 size=1 lev=1"}},
    };
    expect_lists(cases);
}

TEST_F(BitfinexListTest, SpotListsOfAnotherShapeGiveNoRows) {
    const ListCase cases[] = {
        {VenueId::BitfinexSpot,
         {{"/v2/conf/pub:info:pair", R"(["error",10020,"symbol: invalid"])"},
          {"/v2/tickers?symbols=ALL", kBitfinexSpotTickers}},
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

}  // namespace
}  // namespace dudovevo
