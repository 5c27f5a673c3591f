/*
 * Checks both ends of fetching spot fills: how each venue's reply becomes rows of price, size,
 * side and time, and which request asks for it. spot_fill_rows runs through one table of payloads
 * that must parse and one of shapes that must fail. Direct calls to venue readers pin the exact
 * spelling of a side, the readers that keep buys only, and the handling of null. Two sort
 * comparators and a Hyperliquid coin filter are tested on raw JSON, before any row is read. In the
 * parse tests an unreadable number becomes 0 and a side that is not the venue's exact buy marker
 * becomes a sell, so a damaged row is kept rather than dropped.
 */
#include "venues/dispatch/spot_fills.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/serialize.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "venues/binance/spot_account.hpp"
#include "venues/bybit/spot_account.hpp"
#include "venues/hyperliquid/spot_account.hpp"
#include "venues/json_of.hpp"
#include "venues/kraken/spot_account.hpp"
#include "venues/okx/spot_account.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;

// A row with nothing readable in it prints as "0 0 sell 0", which is the text the damaged rows
// below are compared with.
std::vector<std::string> lines(const std::vector<SpotFill>& fills) {
    std::vector<std::string> out;
    for (const auto& fill : fills) {
        std::ostringstream line;
        line << fill.price << " " << fill.qty << " " << (fill.buy ? "buy" : "sell") << " " << fill.time;
        out.push_back(line.str());
    }
    return out;
}

// wanted is the venue's own symbol for the instrument to keep. Only the Kraken and Hyperliquid
// cases set it, because their replies mix instruments.
struct FillCase {
    VenueId venue;
    const char* payload;
    const char* wanted;
    std::vector<std::string> fills;
};

// The buy marker differs by venue and is matched exactly. BingX needs the JSON value true, so
// "true" and 1 read as sells. HTX looks at how type starts: "buy", "buy-limit" and "buy-market"
// are buys, "Buy-limit" is not. XT and Cdc send "BUY", Hyperliquid "B", and its "b" is a sell.
TEST(SpotFillRows, EachVenueTakesItsRowsAndReadsThem) {
    // Bitfinex rows are arrays with the time at index 2, a signed amount at 4 and the price at 5:
    // amount -0.25 at 100 gives "100 0.25 sell 9", and a short row gives zeros. Kraken and
    // Hyperliquid drop rows whose instrument differs from wanted, even by case. Upbit and Bithumb
    // give no rows although their payloads hold one.
    const FillCase cases[] = {
        {VenueId::BingxSpot,
         R"({"fills":[{"price":"0.1","qty":2,"isBuyer":true,"time":5}]})",
         "",
         {"0.1 2 buy 5"}},
        {VenueId::BingxSpot,
         R"({"fills":[{"price":0.1,"isBuyer":"true"},{"isBuyer":1},"x",null]})",
         "",
         {"0.1 0 sell 0", "0 0 sell 0", "0 0 sell 0", "0 0 sell 0"}},
        {VenueId::LbankSpot, R"([{"price":"abc","qty":"1","isBuyer":true,"time":"7"}])", "", {"0 1 buy 7"}},
        {VenueId::OkxSpot, R"([{"fillPx":"1","fillSz":"2","side":"buy","ts":"3"}])", "", {"1 2 buy 3"}},
        {VenueId::BitgetSpot,
         R"([{"priceAvg":"1","size":"2","side":"sell","cTime":"3"}])",
         "",
         {"1 2 sell 3"}},
        {VenueId::GateSpot,
         R"([{"price":"1","amount":"2","side":"buy","create_time_ms":"3"}])",
         "",
         {"1 2 buy 3"}},
        {VenueId::KucoinSpot,
         R"({"items":[{"price":"1","size":"2","side":"buy","createdAt":3}]})",
         "",
         {"1 2 buy 3"}},
        {VenueId::HtxSpot,
         R"([{"type":"buy-limit","created-at":4},{"type":"buy-market","created-at":3},{"type":"buy","created-at":2},{"type":"sell-limit","created-at":1},{"type":"Buy-limit"}])",
         "",
         {"0 0 buy 4", "0 0 buy 3", "0 0 buy 2", "0 0 sell 1", "0 0 sell 0"}},
        {VenueId::XtSpot,
         R"({"items":[{"price":"1","quantity":"2","orderSide":"BUY","time":3}]})",
         "",
         {"1 2 buy 3"}},
        {VenueId::CdcSpot,
         R"({"data":[{"traded_price":"1","traded_quantity":"2","side":"BUY","create_time":3}]})",
         "",
         {"1 2 buy 3"}},
        {VenueId::WhitebitSpot,
         R"({"BTC_USDT":[{"price":"1","amount":"2","side":"buy","time":3}],"ETH_USDT":[{}]})",
         "",
         {"1 2 buy 3"}},
        {VenueId::WhitebitSpot,
         R"([{"price":"1","amount":"2","side":"buy","time":3},{"side":"sell"}])",
         "",
         {"1 2 buy 3", "0 0 sell 0"}},
        {VenueId::BitfinexSpot,
         R"([[1,"t",9,0,-0.25,100],[2,"t",8,0,0.25,101],[3,"t",7,0,0],[4,"t",6]])",
         "",
         {"100 0.25 sell 9", "101 0.25 buy 8", "0 0 sell 7", "0 0 sell 6"}},
        {VenueId::KrakenSpot,
         R"({"trades":{"T1":{"pair":"XXBTZUSD","price":"1","vol":"2","type":"buy","time":3},"T2":{"pair":"xxbtzusd","type":"buy"},"T3":{"pair":"XETHZUSD"}}})",
         "XXBTZUSD",
         {"1 2 buy 3"}},
        {VenueId::HlSpot,
         R"([{"coin":"@107","px":"1","sz":"2","side":"B","time":3},{"coin":"@107","side":"b"},{"coin":"@107","side":"A"},{"coin":"@1","side":"B"}])",
         "@107",
         {"1 2 buy 3", "0 0 sell 0", "0 0 sell 0"}},
        {VenueId::UpbitKrw, R"([{"price":"1"}])", "", {}},
        {VenueId::BithumbKrw, R"([{"price":"1"}])", "", {}},
        {VenueId::OkxSpot, R"(null)", "", {}},
        {VenueId::WhitebitSpot, R"({"ETH_USDT":[{}]})", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        // "BTC_USDT" is the key under which WhiteBIT's object form holds the list to read. When
        // only ETH_USDT is present the result is empty, not an error; when the reply is a plain
        // list, its rows are taken as they come.
        const auto fills = spot_fill_rows(c.venue, json_of(c.payload), "BTC_USDT", c.wanted);
        // Stops the test before fills is dereferenced without a value.
        ASSERT_TRUE(fills) << fills.error().text;
        EXPECT_EQ(lines(*fills), c.fills);
    }
}

// The outer container has to be of the right kind. WhiteBIT shows the line between empty and
// wrong: a reply without the BTC_USDT key gave no rows above, while the key holding an object
// instead of a list fails here.
TEST(SpotFillRows, APayloadOfAnotherShapeIsAnError) {
    const std::pair<VenueId, const char*> cases[] = {
        {VenueId::OkxSpot, R"({"data":[]})"},          {VenueId::BingxSpot, R"({"fill":[]})"},
        {VenueId::KrakenSpot, R"({"trades":[]})"},     {VenueId::XtSpot, R"({"items":"none"})"},
        {VenueId::WhitebitSpot, R"({"BTC_USDT":{}})"},
    };
    for (const auto& [venue, payload] : cases) {
        SCOPED_TRACE(payload);
        const auto fills = spot_fill_rows(venue, json_of(payload), "BTC_USDT", "");
        ASSERT_FALSE(fills);
        EXPECT_EQ(fills.error().text, "unexpected reply");
    }
}

// Only "Buy" is a buy for Bybit; "buy" and "BUY" both read as sells.
TEST(SpotFillRows, BybitSidesAreExact) {
    const auto rows = json_of(
        R"([{"execPrice":"1","execQty":"2","side":"Buy","execTime":"3"},{"side":"buy"},{"side":"BUY"}])");
    EXPECT_EQ(lines(bybit::read_bybit_fill_row(rows.if_array())),
              (std::vector<std::string>{"1 2 buy 3", "0 0 sell 0", "0 0 sell 0"}));
    // This reader returns buys only, as price and size, so the two rows counted as sells vanish
    // and just 1 at 2 remains.
    EXPECT_EQ(bybit::read_bybit_spot_fill(rows.as_array()), (std::vector<BuyFill>{{1.0, 2.0}}));
    const auto binance =
        json_of(R"([{"price":"5","qty":"1","isBuyer":true},{"isBuyer":"true"},{"isBuyer":1}])");
    // Binance needs the JSON value true: the text "true" and the number 1 do not count, which
    // leaves one buy out of three rows.
    EXPECT_EQ(binance::read_binance_spot_fill(binance.as_array()), (std::vector<BuyFill>{{5.0, 1.0}}));
    EXPECT_TRUE(okx::read_okx_fill_row(nullptr).empty());
    EXPECT_TRUE(kraken::read_kraken_fill_row(nullptr, "").empty());
    // The object lists T2 before T1, yet the rows come back T1 first, so the order of the reply is
    // not what decides. T3 has no pair, does not match "X" and is dropped.
    const auto kraken = json_of(R"({"T2":{"pair":"X","time":2},"T1":{"pair":"X","time":1},"T3":{"time":3}})");
    EXPECT_EQ(lines(kraken::read_kraken_fill_row(kraken.if_object(), "X")),
              (std::vector<std::string>{"0 0 sell 1", "0 0 sell 2"}));
}

// The comparators work with std::stable_sort, so they must give a strict ordering even for rows
// that lack a time or are not objects. Such rows count as the oldest and go last.
TEST(SpotFillRows, RawRowsSortNewestFirst) {
    // auto takes an array of its own out of the temporary value, so it can be sorted in place
    // afterwards. The times mix numbers and numeric text on purpose: "7" has to come before 6.
    auto time_rows =
        json_of(R"([{"time":5,"id":1},{"time":"7","id":2},{"id":3},{"time":6,"id":4}])").as_array();
    std::stable_sort(time_rows.begin(), time_rows.end(), binance::compare_by_time);
    EXPECT_EQ(json::serialize(time_rows),
              R"([{"time":"7","id":2},{"time":6,"id":4},{"time":5,"id":1},{"id":3}])");
    // Two rows share execTime 3 and must keep the order they arrived in; the second carries "n" to
    // tell them apart. The bare string has no time and ends up last.
    auto exec_rows = json_of(R"([{"execTime":"1"},"x",{"execTime":"3"},{"execTime":"3","n":2}])").as_array();
    std::stable_sort(exec_rows.begin(), exec_rows.end(), bybit::compare_by_exec_time);
    EXPECT_EQ(json::serialize(exec_rows),
              R"([{"execTime":"3"},{"execTime":"3","n":2},{"execTime":"1"},"x"])");
}

// A coin that starts with "@", or a pair name with a slash, marks spot and is left out. A row
// whose coin is missing or is not text matches neither mark and stays.
TEST(SpotFillRows, CoinRowsSkipSpotMarkedCoins) {
    // The filter hands back pointers, so the rows are held in a named value that lives through the
    // loop.
    const auto rows = json_of(R"([{"coin":"BTC"},{"coin":"@107"},{"coin":"PURR/USDC"},{},{"coin":5}])");
    std::vector<std::string> kept;
    for (const auto* row : hyperliquid::is_row_for_coin(rows.as_array()))
        kept.push_back(json::serialize(*row));
    EXPECT_EQ(kept, (std::vector<std::string>{R"({"coin":"BTC"})", "{}", R"({"coin":5})"}));
}

// BalanceRoad::None goes with a default-made call: there is no fills request for that venue.
struct CallCase {
    VenueId venue;
    const char* symbol;
    BalanceRoad road;
    SignedCall call;
};

// Escaping keeps a symbol from changing the request around it: "BTC&x=1" becomes BTC%26x%3D1 and
// adds no second parameter, and the colon in Bitfinex's path becomes %3A. Kraken and Hyperliquid
// requests carry no symbol at all, which is why their replies need filtering by instrument
// afterwards.
TEST(SpotFillCall, EachVenueAsksForOnePageWithTheSymbolEscaped) {
    // The SignedCall values are method, path, query and body, in that order. The limit goes by the
    // venue's own name for it, such as size for HTX and pageSize for KuCoin, and is a number, not
    // text, in the JSON bodies. Vornex is expected to use the same path as BingX.
    const CallCase cases[] = {
        {VenueId::XtSpot,
         "btc_usdt",
         BalanceRoad::Signed,
         {"GET", "/v4/trade", "symbol=btc_usdt&bizType=SPOT&limit=100", ""}},
        {VenueId::OkxSpot,
         "BTC-USDT",
         BalanceRoad::Signed,
         {"GET", "/api/v5/trade/fills", "instType=SPOT&instId=BTC-USDT&limit=100", ""}},
        {VenueId::HtxSpot,
         "btcusdt",
         BalanceRoad::Signed,
         {"GET", "/v1/order/matchresults", "symbol=btcusdt&size=100", ""}},
        {VenueId::CdcSpot,
         "BTC_USD",
         BalanceRoad::Signed,
         {"POST", "private/get-trades", "", R"({"instrument_name":"BTC_USD","limit":100})"}},
        {VenueId::GateSpot,
         "BTC_USDT",
         BalanceRoad::Signed,
         {"GET", "/spot/my_trades", "currency_pair=BTC_USDT&limit=100", ""}},
        {VenueId::LbankSpot,
         "btc_usdt",
         BalanceRoad::Signed,
         {"POST", "/v2/supplement/transaction_history.do", "symbol=btc_usdt&limit=100", ""}},
        {VenueId::BitgetSpot,
         "BTCUSDT",
         BalanceRoad::Signed,
         {"GET", "/api/v2/spot/trade/fills", "symbol=BTCUSDT&limit=100", ""}},
        {VenueId::KucoinSpot,
         "BTC-USDT",
         BalanceRoad::Signed,
         {"GET", "/api/v1/fills", "symbol=BTC-USDT&pageSize=100", ""}},
        {VenueId::KrakenSpot, "BTC/USD", BalanceRoad::Signed, {"POST", "/0/private/TradesHistory", "", ""}},
        {VenueId::WhitebitSpot,
         "BTC_USDT",
         BalanceRoad::Signed,
         {"POST", "/api/v4/trade-account/executed-history", "", R"({"limit":100,"market":"BTC_USDT"})"}},
        {VenueId::BitfinexSpot,
         "tBTC:UST",
         BalanceRoad::Signed,
         {"POST", "/v2/auth/r/trades/tBTC%3AUST/hist", "", R"({"limit":100})"}},
        {VenueId::HlSpot,
         "PURR/USDC",
         BalanceRoad::HyperliquidInfo,
         {"POST", "/info", "", R"({"type":"userFills","user":"0xabcdef"})"}},
        {VenueId::UpbitKrw, "KRW-BTC", BalanceRoad::None, {}},
        {VenueId::BithumbKrw, "KRW-BTC", BalanceRoad::None, {}},
        {VenueId::BingxSpot,
         "BTC&x=1",
         BalanceRoad::Signed,
         {"GET", "/openApi/spot/v1/trade/myTrades", "symbol=BTC%26x%3D1&limit=100", ""}},
        {VenueId::Vornex,
         "BTC-USDT",
         BalanceRoad::Signed,
         {"GET", "/openApi/spot/v1/trade/myTrades", "symbol=BTC-USDT&limit=100", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        // Each case passes the same mixed-case address, but only the Hyperliquid body contains it,
        // in lower case: 0xABCdef is sent as 0xabcdef.
        const BalanceCall call = spot_fill_call(c.venue, c.symbol, "0xABCdef");
        EXPECT_EQ(call.road, c.road);
        EXPECT_EQ(call.call, c.call);
    }
}

}  // namespace
}  // namespace dudovevo
