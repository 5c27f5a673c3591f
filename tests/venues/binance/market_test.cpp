/*
 * Checks the market data code shared by the Binance-style venues: stream and snapshot URLs, the
 * depth snapshot, the chain of depth diffs and the trade stream. A snapshot fills the book and
 * returns a chain holding its update id; diffs are then judged against that chain and skipped,
 * applied or failed. Trade messages go to the same book but leave its levels alone. The config row
 * chosen by venue id selects the continuity rule and whether sizes are contracts to convert into
 * coins.
 */
#include "venues/binance/market.hpp"

#include <gtest/gtest.h>

#include <boost/json/value.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "feeds/feed_fixture.hpp"

namespace dudovevo {
namespace {

using Levels = std::map<double, double>;

// The id must name a venue that has a row: the lookup gives a null pointer for others, and it is
// dereferenced here without a check.
const BinanceFeedConfig& row(std::string_view venue_id) {
    return *find_binance_feed_config(venue_or_vornex(venue_id));
}

// Malformed JSON in a case is reported as a failure and replaced by a null value, so the parse
// result is not dereferenced when it holds an error.
boost::json::value json_of(std::string_view text) {
    auto value = parse_json(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : boost::json::value{};
}

// Clears first, so the side ends up with exactly the given levels, keyed through price_key as the
// book requires.
void set_levels(BookSide& side, const Levels& levels) {
    side.clear();
    for (const auto& [price, size] : levels) side.set(price_key(price), size);
}

// The match is a case-sensitive prefix: BTCUSD alone is enough, while BTCUS is too short,
// btcusd_perp differs in case and XBTCUSD_PERP has the text in the wrong place. Whatever does not
// match, the empty symbol included, is worth 10.
TEST(BinanceContractValue, HundredOnlyForTheBtcusdContracts) {
    const struct {
        std::string_view symbol;
        double value;
    } cases[] = {
        {"BTCUSD_PERP", 100.0}, {"BTCUSD_250627", 100.0}, {"BTCUSD", 100.0},      {"BTCUS", 10.0},
        {"ETHUSD_PERP", 10.0},  {"btcusd_perp", 10.0},    {"XBTCUSD_PERP", 10.0}, {"", 10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.symbol));
        EXPECT_EQ(binance_contract_value(c.symbol), c.value);
    }
}

TEST(BinanceFeedUrls, StreamsInLowerCaseAndTheSnapshotQueryPerRow) {
    // Every endpoint gets its own port, so a URL built from the wrong venue or from REST instead
    // of the stream host shows up in the comparison.
    const ScopedEndpoints endpoints({
        {Endpoint::BinanceUsdmRest, loopback_http(1001)},
        {Endpoint::BinanceUsdmStream, loopback_ws(1002)},
        {Endpoint::BinanceSpotRest, loopback_http(1003)},
        {Endpoint::BinanceSpotStream, loopback_ws(1004)},
        {Endpoint::BinanceCoinmRest, loopback_http(1005)},
        {Endpoint::BinanceCoinmStream, loopback_ws(1006)},
        {Endpoint::AsterRest, loopback_http(1007)},
        {Endpoint::AsterStream, loopback_ws(1008)},
    });
    const struct {
        std::string_view venue_id;
        std::string_view symbol;
        std::string depth;
        std::string trade;
        std::string snapshot;
    } cases[] = {
        {"binance_usdm", "BTCUSDT", "ws://127.0.0.1:1002/public/stream?streams=btcusdt@depth@100ms",
         "ws://127.0.0.1:1002/market/stream?streams=btcusdt@aggTrade/btcusdt@markPrice@1s",
         "http://127.0.0.1:1001/fapi/v1/depth?symbol=BTCUSDT&limit=1000"},
        {"binance_spot", "BTCUSDT", "ws://127.0.0.1:1004/stream?streams=btcusdt@depth@100ms",
         "ws://127.0.0.1:1004/stream?streams=btcusdt@aggTrade",
         "http://127.0.0.1:1003/api/v3/depth?symbol=BTCUSDT&limit=1000"},
        {"binance_coinm", "BTCUSD_PERP", "ws://127.0.0.1:1006/stream?streams=btcusd_perp@depth@100ms",
         "ws://127.0.0.1:1006/stream?streams=btcusd_perp@aggTrade/btcusd_perp@markPrice@1s",
         "http://127.0.0.1:1005/dapi/v1/depth?symbol=BTCUSD_PERP&limit=1000"},
        {"aster_usdm", "ETHUSDT", "ws://127.0.0.1:1008/stream?streams=ethusdt@depth@100ms",
         "ws://127.0.0.1:1008/stream?streams=ethusdt@aggTrade/ethusdt@markPrice@1s",
         "http://127.0.0.1:1007/fapi/v1/depth?symbol=ETHUSDT&limit=1000"},
        // A typed symbol can neither add a stream or a query parameter nor cut the URL short.
        {"binance_usdm", "BTC/Usdt@x?y&z#w= %",
         "ws://127.0.0.1:1002/public/stream?streams=btc%2Fusdt%40x%3Fy%26z%23w%3D%20%25@depth@100ms",
         "ws://127.0.0.1:1002/market/stream?streams=btc%2Fusdt%40x%3Fy%26z%23w%3D%20%25@aggTrade/"
         "btc%2Fusdt%40x%3Fy%26z%23w%3D%20%25@markPrice@1s",
         "http://127.0.0.1:1001/fapi/v1/depth?symbol=BTC%2FUsdt%40x%3Fy%26z%23w%3D%20%25&limit=1000"},
        // A typed escape would be decoded into a separator: its '%' is escaped too.
        {"binance_spot", "A%2Fb", "ws://127.0.0.1:1004/stream?streams=a%252fb@depth@100ms",
         "ws://127.0.0.1:1004/stream?streams=a%252fb@aggTrade",
         "http://127.0.0.1:1003/api/v3/depth?symbol=A%252Fb&limit=1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.venue_id) + " " + std::string(c.symbol));
        // The symbol is lowered before it is escaped, which keeps the hex digits of the escapes in
        // upper case: BTC/Usdt becomes btc/usdt and then btc%2Fusdt. An escape typed by the user
        // is lowered like other text, so A%2Fb ends as a%252fb.
        EXPECT_EQ(binance_depth_stream_url(row(c.venue_id), c.symbol), c.depth);
        // The spot row asks for aggTrade only; the three futures rows add the markPrice stream.
        EXPECT_EQ(binance_trade_stream_url(row(c.venue_id), c.symbol), c.trade);
        // The snapshot query keeps the symbol's case as typed and only escapes it.
        EXPECT_EQ(binance_snapshot_url(row(c.venue_id), c.symbol), c.snapshot);
    }
}

// lastUpdateId must be a non-negative JSON integer: text, a float or a negative number fails,
// while 0 and the largest 64-bit value pass. Absent bids or asks count as empty sides. On COIN-M a
// size becomes contracts × contract value ÷ price, so 5 contracts at 50000 on BTCUSD_PERP give 5 ×
// 100 ÷ 50000 = 0.01 coins, and a price of 0 gives size 0 instead of a division by zero.
TEST(BinanceSnapshot, ReplacesBothSidesOrFailsWithoutAnUpdateId) {
    const std::string no_id = "depth snapshot without lastUpdateId";
    const struct {
        const char* name;
        std::string_view venue_id;
        std::string_view symbol;
        std::string reply;
        std::string error;  // empty: applied
        std::uint64_t snapshot_id;
        Levels bids;
        Levels asks;
    } cases[] = {
        {"both sides replaced",
         "binance_usdm",
         "BTCUSDT",
         R"({"lastUpdateId":100,"bids":[["100.5","1"],["100","2"]],"asks":[["101","3"]]})",
         "",
         100,
         {{100.0, 2.0}, {100.5, 1.0}},
         {{101.0, 3.0}}},
        {"a repeated price keeps its last size, a zero size stays",
         "binance_spot",
         "BTCUSDT",
         R"({"lastUpdateId":7,"bids":[["100","1"],["99","0"],["100","4"]],"asks":[]})",
         "",
         7,
         {{99.0, 0.0}, {100.0, 4.0}},
         {}},
        {"empty sides",
         "binance_usdm",
         "BTCUSDT",
         R"({"lastUpdateId":0,"bids":[],"asks":[]})",
         "",
         0,
         {},
         {}},
        {"largest id",
         "binance_usdm",
         "BTCUSDT",
         R"({"lastUpdateId":18446744073709551615})",
         "",
         18446744073709551615u,
         {},
         {}},
        {"contracts to coins on BTCUSD",
         "binance_coinm",
         "BTCUSD_PERP",
         R"({"lastUpdateId":5,"bids":[["50000","5"]],"asks":[["0","5"]]})",
         "",
         5,
         {{50000.0, 0.01}},
         {{0.0, 0.0}}},
        {"contracts to coins elsewhere",
         "binance_coinm",
         "ETHUSD_PERP",
         R"({"lastUpdateId":5,"bids":[["2500","5"]],"asks":[]})",
         "",
         5,
         {{2500.0, 0.02}},
         {}},
        {"venue error reply",
         "binance_usdm",
         "NOPE",
         R"({"code":-1121,"msg":"Invalid symbol."})",
         no_id,
         0,
         {},
         {}},
        {"negative id",
         "binance_usdm",
         "BTCUSDT",
         R"({"lastUpdateId":-1,"bids":[["1","1"]]})",
         no_id,
         0,
         {},
         {}},
        {"id as text", "binance_usdm", "BTCUSDT", R"({"lastUpdateId":"100"})", no_id, 0, {}, {}},
        {"id as float", "binance_usdm", "BTCUSDT", R"({"lastUpdateId":100.0})", no_id, 0, {}, {}},
        {"not an object", "binance_usdm", "BTCUSDT", R"([1,2])", no_id, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookState book;
        // The book starts with old levels, so a success that merged instead of replacing, or a
        // failure that had already cleared a side, would be noticed.
        set_levels(book.bids, {{1.0, 1.0}});
        set_levels(book.asks, {{2.0, 2.0}});
        const auto chain = apply_binance_snapshot(json_of(c.reply), row(c.venue_id), c.symbol, book);
        if (!c.error.empty()) {
            ASSERT_FALSE(chain);
            EXPECT_EQ(chain.error().text, c.error);
            EXPECT_EQ(side_levels(book.bids), (Levels{{1.0, 1.0}}));
            EXPECT_EQ(side_levels(book.asks), (Levels{{2.0, 2.0}}));
            EXPECT_FALSE(book.live);
            continue;
        }
        ASSERT_TRUE(chain) << chain.error().text;
        EXPECT_EQ(chain->snapshot_id, c.snapshot_id);
        // A fresh chain is not synced yet: the first diff still has to be matched against the
        // snapshot id.
        EXPECT_FALSE(chain->synced);
        EXPECT_EQ(side_levels(book.bids), c.bids);
        EXPECT_EQ(side_levels(book.asks), c.asks);
        EXPECT_TRUE(book.live);
    }
}

// The ids are spliced in as raw JSON, so a case can leave one out or quote it. The single bid of 7
// at 100 is the mark by which the test sees that an event was applied.
std::string diff_event(std::string ids) {
    return R"({"stream":"btcusdt@depth@100ms","data":{"e":"depthUpdate","E":1,)" + ids +
           R"(,"b":[["100","7"]],"a":[]}})";
}

// An event whose u is below the snapshot id is skipped, even when synced. The first one kept needs
// U no greater than the snapshot id + 1: with snapshot 100, U 101 is accepted and 102 is a gap.
// After that futures rows require pu to equal the last u and ignore U, while spot requires U to be
// the last u + 1 and ignores pu. Ids given as text read as 0, so such an event looks old and is
// skipped.
TEST(BinanceDepthChain, AcceptsSkipsOrBreaksPerRow) {
    const std::string gap = "depth gap after snapshot, resync";
    const std::string broken = "depth sequence broken, resync";
    const BinanceDepthChain fresh{100, false, 0};
    // The last applied u is 105, so the next event needs pu 105 on futures or U 106 on spot.
    const BinanceDepthChain futures_synced{100, true, 105};
    const struct {
        const char* name;
        std::string_view venue_id;
        BinanceDepthChain before;
        std::string message;
        std::string error;  // empty: no failure
        // For a skipped or failed event this equals the chain before it, since neither may move
        // the chain.
        BinanceDepthChain after;
        bool applied;
    } cases[] = {
        {"no data member", "binance_usdm", fresh, R"({"stream":"x"})", "", fresh, false},
        {"another event", "binance_usdm", fresh,
         R"({"data":{"e":"aggTrade","U":101,"u":105,"pu":100,"b":[["100","7"]]}})", "", fresh, false},
        {"older than the snapshot", "binance_usdm", fresh, diff_event(R"("U":90,"u":99,"pu":89)"), "", fresh,
         false},
        {"ends at the snapshot",
         "binance_usdm",
         fresh,
         diff_event(R"("U":95,"u":100,"pu":94)"),
         "",
         {100, true, 100},
         true},
        {"spans the snapshot",
         "binance_usdm",
         fresh,
         diff_event(R"("U":99,"u":105,"pu":98)"),
         "",
         {100, true, 105},
         true},
        {"starts right after it",
         "binance_spot",
         fresh,
         diff_event(R"("U":101,"u":103)"),
         "",
         {100, true, 103},
         true},
        {"starts one too late", "binance_spot", fresh, diff_event(R"("U":102,"u":110)"), gap, fresh, false},
        {"ids in text read as 0", "binance_usdm", fresh, diff_event(R"("U":"101","u":"105","pu":"100")"), "",
         fresh, false},
        {"first event without U",
         "binance_spot",
         fresh,
         diff_event(R"("u":105)"),
         "",
         {100, true, 105},
         true},
        {"snapshot 0 and the first event",
         "binance_usdm",
         {0, false, 0},
         diff_event(R"("U":1,"u":1)"),
         "",
         {0, true, 1},
         true},
        {"futures follow pu",
         "binance_usdm",
         futures_synced,
         diff_event(R"("U":106,"u":108,"pu":105)"),
         "",
         {100, true, 108},
         true},
        {"futures ignore U",
         "binance_coinm",
         futures_synced,
         diff_event(R"("U":300,"u":310,"pu":105)"),
         "",
         {100, true, 310},
         true},
        {"futures with pu behind", "aster_usdm", futures_synced, diff_event(R"("U":106,"u":108,"pu":104)"),
         broken, futures_synced, false},
        {"futures without pu", "binance_usdm", futures_synced, diff_event(R"("U":106,"u":108)"), broken,
         futures_synced, false},
        {"spot follows U",
         "binance_spot",
         futures_synced,
         diff_event(R"("U":106,"u":108,"pu":1)"),
         "",
         {100, true, 108},
         true},
        {"spot with U ahead", "binance_spot", futures_synced, diff_event(R"("U":107,"u":108,"pu":105)"),
         broken, futures_synced, false},
        {"spot with U repeated", "binance_spot", futures_synced, diff_event(R"("U":105,"u":108,"pu":105)"),
         broken, futures_synced, false},
        {"spot without U", "binance_spot", futures_synced, diff_event(R"("u":108,"pu":105)"), broken,
         futures_synced, false},
        {"synced, older than the snapshot", "binance_usdm", futures_synced,
         diff_event(R"("U":90,"u":99,"pu":89)"), "", futures_synced, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookState book;
        // The call updates the chain in place, so each case works on its own copy.
        BinanceDepthChain chain = c.before;
        // BTCUSDT is passed for the COIN-M row too. It begins with BTCUSD, so a contract is worth
        // 100, and 7 contracts at 100 convert to 7 × 100 ÷ 100 = 7 coins. The same expected level
        // therefore fits every row; another price or symbol would break that.
        const auto applied =
            apply_binance_depth_message(json_of(c.message), chain, row(c.venue_id), "BTCUSDT", book);
        if (c.error.empty()) {
            EXPECT_TRUE(applied) << applied.error().text;
        } else {
            ASSERT_FALSE(applied);
            EXPECT_EQ(applied.error().text, c.error);
        }
        EXPECT_EQ(chain.snapshot_id, c.after.snapshot_id);
        EXPECT_EQ(chain.synced, c.after.synced);
        EXPECT_EQ(chain.last_final_id, c.after.last_final_id);
        EXPECT_EQ(side_levels(book.bids), c.applied ? (Levels{{100.0, 7.0}}) : Levels{});
    }
}

// Entries are applied one by one, so a later entry for the same price wins: 102 is set to 4 and
// then removed by 0, and 103 goes from 1 to 2. A zero size for an unknown price changes nothing.
// Unlike in a snapshot, a zero is not stored, so the COIN-M entry at price 0, whose converted size
// is 0, leaves no level.
TEST(BinanceDepthChain, AcceptedEventSetsAndRemovesLevelsInListOrder) {
    const struct {
        const char* name;
        std::string_view venue_id;
        std::string_view symbol;
        std::string levels;
        Levels bids;
        Levels asks;
    } cases[] = {
        {"sizes as given",
         "binance_usdm",
         "BTCUSDT",
         R"("b":[["100","0"],["98","3"],["99","5"]],)"
         R"("a":[["101","0"],["102","4"],["102","0"],["103","1"],["103","2"]])",
         {{98.0, 3.0}, {99.0, 5.0}},
         {{103.0, 2.0}}},
        {"a zero size of a price not in the book",
         "binance_spot",
         "BTCUSDT",
         R"("b":[["97","0"]],"a":[])",
         {{99.0, 2.0}, {100.0, 1.0}},
         {{101.0, 1.0}}},
        {"contracts to coins",
         "binance_coinm",
         "BTCUSD_PERP",
         R"("b":[["50000","5"],["0","5"]],"a":[["101","0"]])",
         {{99.0, 2.0}, {100.0, 1.0}, {50000.0, 0.01}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookState book;
        set_levels(book.bids, {{99.0, 2.0}, {100.0, 1.0}});
        set_levels(book.asks, {{101.0, 1.0}});
        // An unsynced chain at 100 together with U 100 and u 101 passes the first-event rule on
        // futures and spot alike, so these cases depend only on the levels.
        BinanceDepthChain chain{100, false, 0};
        const std::string message =
            R"({"data":{"e":"depthUpdate","U":100,"u":101,"pu":99,)" + c.levels + "}}";
        const auto applied =
            apply_binance_depth_message(json_of(message), chain, row(c.venue_id), c.symbol, book);
        ASSERT_TRUE(applied) << applied.error().text;
        EXPECT_EQ(side_levels(book.bids), c.bids);
        EXPECT_EQ(side_levels(book.asks), c.asks);
    }
}

// A comparable copy of a stored trade, with the side as a bool. The defaulted equality compares
// prices and sizes exactly.
struct Print {
    std::int64_t time_ms;
    double price;
    double size;
    bool is_buy;

    bool operator==(const Print&) const = default;
};

std::vector<Print> prints_of(const BookState& book) {
    std::vector<Print> out;
    for (std::size_t i = 0; i < book.trades.size(); ++i) {
        const TradePrint& t = book.trades[i];
        out.push_back({t.time_ms, t.price, t.size, t.is_buy != 0});
    }
    return out;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Print;
// failed comparisons then show readable trades.
void PrintTo(const Print& p, std::ostream* os) {
    *os << p.time_ms << " " << p.price << " x " << p.size << (p.is_buy ? " buy" : " sell");
}

// The side is that of the taker: only a boolean true in m makes the trade a sell, while a missing
// flag or the text "true" leaves it a buy. Price and quantity must be decimal strings and T an
// integer, or the trade is dropped, yet the latency is still updated. COIN-M sizes are converted:
// 3 contracts at 60000 on BTCUSD_PERP give 3 × 100 ÷ 60000 = 0.005 coins.
TEST(BinanceTradeMessage, TradesMarkPriceAndLatencyFieldByField) {
    // Passed in as the current time. Latency is this minus E: 999990 gives 10, and 1000003 gives
    // -3, which is kept as negative. An E too large for a signed 64-bit number leaves the old
    // latency.
    constexpr std::int64_t kNow = 1'000'000;
    // The book starts with a latency and a mark price, so a field that should be left alone can be
    // told from one that was cleared. A mark price event changes only the mark, even when it
    // carries E.
    const std::optional<std::int64_t> kOldLatency = 7;
    const std::optional<double> kOldMark = 1.5;
    const struct {
        const char* name;
        std::string_view venue_id;
        std::string_view symbol;
        std::string data;
        std::vector<Print> prints;
        std::optional<std::int64_t> latency;
        std::optional<double> mark;
    } cases[] = {
        {"buyer was taker",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"aggTrade","E":999990,"T":999980,"p":"100.5","q":"2","m":false})",
         {{999980, 100.5, 2.0, true}},
         10,
         kOldMark},
        {"buyer was maker",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"aggTrade","E":999990,"T":5,"p":"100","q":"1","m":true})",
         {{5, 100.0, 1.0, false}},
         10,
         kOldMark},
        {"no maker flag",
         "binance_spot",
         "BTCUSDT",
         R"({"e":"aggTrade","E":999990,"T":5,"p":"100","q":"1"})",
         {{5, 100.0, 1.0, true}},
         10,
         kOldMark},
        {"maker flag as text",
         "binance_spot",
         "BTCUSDT",
         R"({"e":"aggTrade","E":999990,"T":5,"p":"100","q":"1","m":"true"})",
         {{5, 100.0, 1.0, true}},
         10,
         kOldMark},
        {"price as a number",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"aggTrade","E":999990,"T":5,"p":100,"q":"1"})",
         {},
         10,
         kOldMark},
        {"quantity not decimal",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"aggTrade","E":999990,"T":5,"p":"100","q":"1x"})",
         {},
         10,
         kOldMark},
        {"trade time as text",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"aggTrade","E":999990,"T":"5","p":"100","q":"1"})",
         {},
         10,
         kOldMark},
        {"no event time",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"aggTrade","T":5,"p":"100","q":"1"})",
         {{5, 100.0, 1.0, true}},
         kOldLatency,
         kOldMark},
        {"event time past 64 bits",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"aggTrade","E":18446744073709551615,"T":5,"p":"100","q":"1"})",
         {{5, 100.0, 1.0, true}},
         kOldLatency,
         kOldMark},
        {"event time ahead of the clock",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"aggTrade","E":1000003,"T":5,"p":"100","q":"1"})",
         {{5, 100.0, 1.0, true}},
         -3,
         kOldMark},
        {"contracts to coins on BTCUSD",
         "binance_coinm",
         "BTCUSD_PERP",
         R"({"e":"aggTrade","E":999990,"T":5,"p":"60000","q":"3"})",
         {{5, 60000.0, 0.005, true}},
         10,
         kOldMark},
        {"contracts to coins elsewhere",
         "binance_coinm",
         "ETHUSD_PERP",
         R"({"e":"aggTrade","E":999990,"T":5,"p":"2500","q":"5","m":true})",
         {{5, 2500.0, 0.02, false}},
         10,
         kOldMark},
        {"mark price",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"markPriceUpdate","E":999990,"p":"123.25"})",
         {},
         kOldLatency,
         123.25},
        {"mark price as a number",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"markPriceUpdate","p":123.25})",
         {},
         kOldLatency,
         kOldMark},
        {"mark price not decimal",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"markPriceUpdate","p":"n/a"})",
         {},
         kOldLatency,
         kOldMark},
        {"another event",
         "binance_usdm",
         "BTCUSDT",
         R"({"e":"depthUpdate","E":999990,"T":5,"p":"1","q":"1"})",
         {},
         kOldLatency,
         kOldMark},
        {"no data", "binance_usdm", "BTCUSDT", "null", {}, kOldLatency, kOldMark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookState book;
        book.latency_ms = kOldLatency;
        book.mark_price = kOldMark;
        const std::string message = R"({"stream":"s","data":)" + c.data + "}";
        apply_binance_trade_message(json_of(message), row(c.venue_id), c.symbol, book, kNow);
        EXPECT_EQ(prints_of(book), c.prints);
        EXPECT_EQ(book.latency_ms, c.latency);
        EXPECT_EQ(book.mark_price, c.mark);
        // Trade messages must neither add levels nor mark the book live; the snapshot does that.
        EXPECT_TRUE(book.bids.empty());
        EXPECT_FALSE(book.live);
    }
}

}  // namespace
}  // namespace dudovevo
