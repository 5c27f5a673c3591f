/*
 * Checks what build_market_connector returns for a venue, a symbol, a clock reading in
 * milliseconds and a set of looked-up values: the stream URL, the subscribe entries, and an
 * optional ping with its interval. The inputs are fixed, so results can be compared as exact
 * strings with a table of expected rows, and that table also supplies the venue list for the JSON
 * test. A subscribe entry is either a text for the stream or, behind a snapshot prefix, a REST
 * URL, and the two need different escaping. The other tests vary the symbol or the clock, compare
 * venues that share a protocol, or expect an error in place of a connector.
 */
#include "venues/dispatch/market_connector.hpp"

#include <gtest/gtest.h>

#include <boost/json/value.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/venue_print.hpp"

namespace dudovevo {
namespace {

using Texts = std::vector<std::string>;

// The last three digits are not zero, so milliseconds and seconds can be told apart in the
// expected texts: the CDC nonce, the Upbit ticket and the Apex timestamp carry 1700000000123,
// while the Gate texts and the Bitunix ping carry 1700000000123 / 1000 = 1700000000.
constexpr std::int64_t kNowMs = 1700000000123;

// Each value here reappears in the expected rows: the URL and the 7 seconds in both KuCoin rows,
// 12 in the Lighter channel names, and @107 as the HlSpot coin. Changing one means changing those
// rows too.
ConnectorLookups fixed_lookups() {
    ConnectorLookups l;
    l.kucoin_url = "wss://kucoin-stream.test/endpoint?token=tok&connectId=42";
    l.kucoin_ping_every_secs = 7;
    l.lighter_market_id = 12;
    l.hl_spot_coin = "@107";
    return l;
}

// A failed build is recorded and an empty connector is returned, so the caller keeps running.
// Callers that index into subscribe must therefore check its size first.
MarketConnector build(VenueId venue_id, std::string_view symbol, std::int64_t now = kNowMs) {
    auto c = build_market_connector(venue_id, symbol, now, fixed_lookups());
    // EXPECT rather than ASSERT, because a GoogleTest ASSERT returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(c) << venue_id << ": " << (c ? "" : c.error().text);
    return c ? *c : MarketConnector{};
}

// Gives the expected form of a REST entry in the subscribe list: prefix, REST base, then path and
// query. The prefix is spelled out, so the expected text does not depend on kSnapshotEntryPrefix.
std::string snapshot(Endpoint base, const std::string& path) {
    return "__snapshot__" + endpoint(base) + path;
}

// One expected connector for the symbol BTCUSDT at kNowMs with fixed_lookups().
struct Golden {
    VenueId venue_id;
    std::optional<Endpoint> base;  // none: the URL is the KuCoin lookup's
    // Appended to endpoint(*base), or the complete URL when base is empty. It may be an empty
    // string, as for PhemexUsdt, whose URL is the bare endpoint.
    std::string path;
    Texts subscribe;
    // An empty optional is itself an expectation: the connector must then have no ping.
    std::optional<std::string> ping;
    // Compared only when ping is set, so the 0 in rows without a ping is not checked.
    std::uint64_t ping_every_secs;
};

// The texts are compared byte for byte, so spacing and key order matter: there is no whitespace
// between tokens, and the keys of each object stand in alphabetical order. The lists declared
// first are those that more than one venue shares.
std::vector<Golden> golden_rows() {
    // One text subscribes to both channels. BlofinUsdt expects the same text as the two OKX
    // venues.
    const Texts okx = {
        R"({"args":[{"channel":"books","instId":"BTCUSDT"},{"channel":"trades","instId":"BTCUSDT"}],"op":"subscribe"})"};
    // Depth and trades go out as two texts, in this order, and the comparison of the lists is
    // sensitive to that order. OurbitUsdt shares them.
    const Texts mexc = {R"({"method":"sub.depth.full","param":{"limit":20,"symbol":"BTCUSDT"}})",
                        R"({"method":"sub.deal","param":{"symbol":"BTCUSDT"}})"};
    const Texts htx = {R"({"id":"d","sub":"market.BTCUSDT.depth.step0"})",
                       R"({"id":"t","sub":"market.BTCUSDT.trade.detail"})"};
    const Texts xt = {R"({"id":"1","method":"subscribe","params":["depth@BTCUSDT,50","trade@BTCUSDT"]})"};
    const Texts whitebit = {R"({"id":1,"method":"depth_subscribe","params":["BTCUSDT",100,"0",true]})",
                            R"({"id":2,"method":"trades_subscribe","params":["BTCUSDT"]})"};
    const Texts bitfinex = {
        R"({"channel":"book","event":"subscribe","len":"100","prec":"P0","symbol":"BTCUSDT"})",
        R"({"channel":"trades","event":"subscribe","symbol":"BTCUSDT"})"};
    // The nonce is the clock in full milliseconds, unlike the Gate time fields, which are in
    // seconds.
    const Texts cdc = {
        R"({"id":1,"method":"subscribe","nonce":1700000000123,"params":{"channels":["book.BTCUSDT.50","trade.BTCUSDT"]}})"};
    const std::string whitebit_ping = R"({"id":0,"method":"ping","params":[]})";
    const std::string method_ping = R"({"method":"ping"})";

    // Two kinds of row do not simply insert the symbol. HlSpot and LighterPerp put a looked-up
    // coin or market id where other venues put BTCUSDT, and the KuCoin rows take their whole URL
    // and ping interval from the lookups. BithumbKrw and WeexUsdt end their lists with a snapshot
    // entry after the stream texts.
    return {
        {VenueId::OkxSwap, Endpoint::OkxPublicStream, "/ws/v5/public", okx, "ping", 25},
        {VenueId::OkxSpot, Endpoint::OkxPublicStream, "/ws/v5/public", okx, "ping", 25},
        {VenueId::BitgetUsdt,
         Endpoint::BitgetPublicStream,
         "/v2/ws/public",
         {R"({"args":[{"channel":"books","instId":"BTCUSDT","instType":"USDT-FUTURES"},{"channel":"trade","instId":"BTCUSDT","instType":"USDT-FUTURES"}],"op":"subscribe"})"},
         "ping",
         25},
        {VenueId::BitgetSpot,
         Endpoint::BitgetPublicStream,
         "/v2/ws/public",
         {R"({"args":[{"channel":"books","instId":"BTCUSDT","instType":"SPOT"},{"channel":"trade","instId":"BTCUSDT","instType":"SPOT"}],"op":"subscribe"})"},
         "ping",
         25},
        {VenueId::GateUsdt,
         Endpoint::GateFuturesStream,
         "/v4/ws/usdt",
         {R"({"channel":"futures.order_book","event":"subscribe","payload":["BTCUSDT","100","0"],"time":1700000000})",
          R"({"channel":"futures.trades","event":"subscribe","payload":["BTCUSDT"],"time":1700000000})"},
         R"({"channel":"futures.ping","time":1700000000})",
         20},
        {VenueId::GateSpot,
         Endpoint::GateSpotStream,
         "/ws/v4/",
         {R"({"channel":"spot.order_book","event":"subscribe","payload":["BTCUSDT","100","100ms"],"time":1700000000})",
          R"({"channel":"spot.trades","event":"subscribe","payload":["BTCUSDT"],"time":1700000000})"},
         R"({"channel":"spot.ping","time":1700000000})",
         20},
        {VenueId::MexcUsdt, Endpoint::MexcStream, "/edge", mexc, method_ping, 15},
        {VenueId::OurbitUsdt, Endpoint::OurbitStream, "/edge", mexc, method_ping, 15},
        {VenueId::KucoinUsdt,
         std::nullopt,
         "wss://kucoin-stream.test/endpoint?token=tok&connectId=42",
         {R"({"id":"1","response":true,"topic":"/contractMarket/level2Depth50:BTCUSDT","type":"subscribe"})",
          R"({"id":"2","response":true,"topic":"/contractMarket/execution:BTCUSDT","type":"subscribe"})"},
         R"({"id":"ping","type":"ping"})",
         7},
        {VenueId::KucoinSpot,
         std::nullopt,
         "wss://kucoin-stream.test/endpoint?token=tok&connectId=42",
         {R"({"id":"1","response":true,"topic":"/spotMarket/level2Depth50:BTCUSDT","type":"subscribe"})",
          R"({"id":"2","response":true,"topic":"/market/match:BTCUSDT","type":"subscribe"})"},
         R"({"id":"ping","type":"ping"})",
         7},
        {VenueId::BingxSwap,
         Endpoint::BingxSwapStream,
         "/swap-market",
         {R"({"dataType":"BTCUSDT@depth100@500ms","id":"d","reqType":"sub"})",
          R"({"dataType":"BTCUSDT@trade","id":"t","reqType":"sub"})"},
         std::nullopt,
         0},
        {VenueId::BingxSpot,
         Endpoint::BingxSpotStream,
         "/market",
         {R"({"dataType":"BTCUSDT@depth100","id":"d","reqType":"sub"})",
          R"({"dataType":"BTCUSDT@trade","id":"t","reqType":"sub"})"},
         std::nullopt,
         0},
        {VenueId::HtxLinear, Endpoint::HtxFuturesStream, "/linear-swap-ws", htx, std::nullopt, 0},
        {VenueId::HtxSpot, Endpoint::HtxSpotStream, "/ws", htx, std::nullopt, 0},
        {VenueId::Hyperliquid,
         Endpoint::HyperliquidStream,
         "/ws",
         {R"({"method":"subscribe","subscription":{"coin":"BTCUSDT","type":"l2Book"}})",
          R"({"method":"subscribe","subscription":{"coin":"BTCUSDT","type":"trades"}})"},
         method_ping,
         50},
        {VenueId::HlSpot,
         Endpoint::HyperliquidStream,
         "/ws",
         {R"({"method":"subscribe","subscription":{"coin":"@107","type":"l2Book"}})",
          R"({"method":"subscribe","subscription":{"coin":"@107","type":"trades"}})"},
         method_ping,
         50},
        {VenueId::PhemexUsdt,
         Endpoint::PhemexStream,
         "",
         {R"({"id":1,"method":"orderbook_p.subscribe","params":["BTCUSDT"]})",
          R"({"id":2,"method":"trade_p.subscribe","params":["BTCUSDT"]})"},
         R"({"id":0,"method":"server.ping","params":[]})",
         25},
        {VenueId::BlofinUsdt, Endpoint::BlofinPublicStream, "/ws/public", okx, "ping", 25},
        {VenueId::XtUsdt, Endpoint::XtFuturesStream, "/ws/market", xt, "ping", 20},
        {VenueId::XtSpot, Endpoint::XtSpotStream, "/public", xt, "ping", 20},
        {VenueId::BitunixUsdt,
         Endpoint::BitunixPublicStream,
         "/public/",
         {R"({"args":[{"ch":"depth_book15","symbol":"BTCUSDT"},{"ch":"trade","symbol":"BTCUSDT"}],"op":"subscribe"})"},
         R"({"op":"ping","ping":1700000000})",
         20},
        {VenueId::WhitebitSpot, Endpoint::WhitebitStream, "/ws", whitebit, whitebit_ping, 30},
        {VenueId::WhitebitUsdt, Endpoint::WhitebitStream, "/ws", whitebit, whitebit_ping, 30},
        {VenueId::BitfinexSpot, Endpoint::BitfinexPublicStream, "/ws/2", bitfinex, R"({"event":"ping"})", 30},
        {VenueId::BitfinexPerp, Endpoint::BitfinexPublicStream, "/ws/2", bitfinex, R"({"event":"ping"})", 30},
        {VenueId::KrakenSpot,
         Endpoint::KrakenSpotStream,
         "/v2",
         {R"({"method":"subscribe","params":{"channel":"book","depth":100,"symbol":["BTCUSDT"]}})",
          R"({"method":"subscribe","params":{"channel":"trade","symbol":["BTCUSDT"]}})"},
         method_ping,
         30},
        {VenueId::KrakenPerp,
         Endpoint::KrakenFuturesStream,
         "/ws/v1",
         {R"({"event":"subscribe","feed":"book","product_ids":["BTCUSDT"]})",
          R"({"event":"subscribe","feed":"trade","product_ids":["BTCUSDT"]})",
          R"({"event":"subscribe","feed":"heartbeat"})"},
         std::nullopt,
         0},
        {VenueId::CdcPerp, Endpoint::CdcPublicStream, "/exchange/v1/market", cdc, std::nullopt, 0},
        {VenueId::CdcSpot, Endpoint::CdcPublicStream, "/exchange/v1/market", cdc, std::nullopt, 0},
        {VenueId::UpbitKrw,
         Endpoint::UpbitStream,
         "/websocket/v1",
         {R"([{"ticket":"t1700000000123"},{"codes":["BTCUSDT"],"type":"orderbook"},{"codes":["BTCUSDT"],"type":"trade"}])"},
         "PING",
         60},
        {VenueId::BithumbKrw,
         Endpoint::BithumbStream,
         "/pub/ws",
         {R"({"symbols":["BTCUSDT"],"type":"orderbookdepth"})",
          R"({"symbols":["BTCUSDT"],"type":"transaction"})",
          snapshot(Endpoint::BithumbRest, "/public/orderbook/BTCUSDT?count=30")},
         std::nullopt,
         0},
        {VenueId::LbankSpot,
         Endpoint::LbankStream,
         "/ws/V2/",
         {R"({"action":"subscribe","depth":"100","pair":"BTCUSDT","subscribe":"depth"})",
          R"({"action":"subscribe","pair":"BTCUSDT","subscribe":"trade"})"},
         std::nullopt,
         0},
        {VenueId::OrangexUsdt,
         Endpoint::OrangexStream,
         "/ws/api/v1",
         {R"({"id":1,"jsonrpc":"2.0","method":"/public/subscribe","params":{"channels":["book.BTCUSDT.raw","trades.BTCUSDT.raw"]}})"},
         R"({"id":9,"jsonrpc":"2.0","method":"/public/ping","params":{}})",
         25},
        {VenueId::LighterPerp,
         Endpoint::LighterStream,
         "/stream",
         {R"({"channel":"order_book/12","type":"subscribe"})",
          R"({"channel":"trade/12","type":"subscribe"})"},
         std::nullopt,
         0},
        {VenueId::ApexUsdt,
         Endpoint::ApexQuoteStream,
         "/realtime_public?v=2&timestamp=1700000000123",
         {R"({"args":["orderBook200.H.BTCUSDT","recentlyTrade.H.BTCUSDT"],"op":"subscribe"})"},
         R"({"args":["1700000000123"],"op":"ping"})",
         15},
        {VenueId::GrvtPerp,
         Endpoint::GrvtMarketDataStream,
         "/ws/full",
         {R"({"id":1,"jsonrpc":"2.0","method":"subscribe","params":{"selectors":["BTCUSDT@500-50"],"stream":"v1.book.s"}})",
          R"({"id":2,"jsonrpc":"2.0","method":"subscribe","params":{"selectors":["BTCUSDT@500"],"stream":"v1.trade"}})"},
         std::nullopt,
         0},
        {VenueId::WeexUsdt,
         Endpoint::WeexPublicStream,
         "/v3/ws/public",
         {R"({"id":1,"method":"SUBSCRIBE","params":["BTCUSDT@depth200","BTCUSDT@trade"]})",
          snapshot(Endpoint::WeexRest, "/capi/v3/market/depth?symbol=BTCUSDT&limit=200")},
         std::nullopt,
         0},
    };
}

// Derived from the table, so a venue that gets a row there is also covered by the JSON test
// without a second list to maintain.
std::vector<VenueId> all_venue_ids() {
    std::vector<VenueId> out;
    for (const Golden& row : golden_rows()) out.emplace_back(row.venue_id);
    return out;
}

// Walks the table and compares every part of the built connector with its row.
TEST(MarketConnectorTest, EveryVenueGivesItsUrlTextsAndPing) {
    const auto rows = golden_rows();
    // Collects distinct ids; a row copied without changing its venue would pass the comparisons
    // but leave this set one short.
    std::set<VenueId> ids;
    for (const Golden& row : rows) {
        SCOPED_TRACE(row.venue_id);
        ids.insert(row.venue_id);
        const MarketConnector c = build(row.venue_id, "BTCUSDT");
        if (row.base) {
            EXPECT_EQ(c.url, endpoint(*row.base) + row.path);
            // The comparison above calls endpoint() on both sides, so it cannot notice a wrong
            // scheme in the endpoint itself. This check can.
            EXPECT_TRUE(c.url.starts_with("wss://")) << c.url;
        } else {
            EXPECT_EQ(c.url, row.path);
        }
        EXPECT_EQ(c.subscribe, row.subscribe);
        EXPECT_EQ(c.ping, row.ping);
        if (row.ping) {
            EXPECT_EQ(c.ping_every_secs, row.ping_every_secs);
        }
    }
    // Must be raised together with the table when a venue is added.
    EXPECT_EQ(ids.size(), 37u);
}

// Guards protocols shared by two venues: a change made for one of them that should not reach the
// other, or should but does not, breaks the equality here.
TEST(MarketConnectorTest, PairedVenuesDifferOnlyWhereTheirVenuesDo) {
    struct Case {
        VenueId a;
        VenueId b;
        // The expected result of comparing the two URLs, so false requires them to differ.
        bool same_url;
        const char* a_text;  // the texts of `a` equal those of `b` after this is replaced by `b_text`
        const char* b_text;
    };
    // Empty strings mean that the texts must be equal as they are. The Bitget pair alone needs a
    // substitution, since its venues share one URL and are told apart by instType inside the text.
    const Case cases[] = {
        {VenueId::OkxSwap, VenueId::OkxSpot, true, "", ""},
        {VenueId::BitfinexSpot, VenueId::BitfinexPerp, true, "", ""},
        {VenueId::WhitebitSpot, VenueId::WhitebitUsdt, true, "", ""},
        {VenueId::CdcPerp, VenueId::CdcSpot, true, "", ""},
        {VenueId::HtxLinear, VenueId::HtxSpot, false, "", ""},
        {VenueId::MexcUsdt, VenueId::OurbitUsdt, false, "", ""},
        {VenueId::BitgetUsdt, VenueId::BitgetSpot, true, R"("instType":"USDT-FUTURES")",
         R"("instType":"SPOT")"},
    };
    const auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        // Without this early return, an empty search string would match at the same position
        // forever and the loop would not end.
        if (from.empty()) return s;
        // The search resumes behind the inserted text, so the replacement is never scanned again.
        // All matches are replaced, because a Bitget text holds instType twice, once per channel.
        for (auto pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) {
            s.replace(pos, from.size(), to);
        }
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        // The quote and the backslash make the pair agree on escaping as well as on the plain
        // layout.
        const MarketConnector a = build(c.a, R"(X"Y\Z)");
        const MarketConnector b = build(c.b, R"(X"Y\Z)");
        EXPECT_EQ(a.url == b.url, c.same_url) << a.url << " / " << b.url;
        // ASSERT stops the test here, since the loop below indexes both lists with the size of the
        // first.
        ASSERT_EQ(a.subscribe.size(), b.subscribe.size());
        for (std::size_t i = 0; i < a.subscribe.size(); ++i) {
            EXPECT_EQ(replaced(a.subscribe[i], c.a_text, c.b_text), b.subscribe[i]);
        }
        EXPECT_EQ(a.ping, b.ping);
        EXPECT_EQ(a.ping_every_secs, b.ping_every_secs);
    }
}

// The symbol a"b\c must appear as a\"b\\c inside the JSON. The cases cover a symbol that is a
// whole string value, as in instId, and one embedded in a longer string, as in
// market.<symbol>.trade.detail.
TEST(MarketConnectorTest, QuoteAndBackslashInTheSymbolAreEscapedInJson) {
    struct Case {
        VenueId venue_id;
        // Position of the checked text in the subscribe list; the other texts of that venue are
        // not looked at here.
        std::size_t index;
        const char* text;
    };
    const Case cases[] = {
        {VenueId::OkxSwap, 0,
         R"({"args":[{"channel":"books","instId":"a\"b\\c"},{"channel":"trades","instId":"a\"b\\c"}],"op":"subscribe"})"},
        {VenueId::HtxSpot, 1, R"({"id":"t","sub":"market.a\"b\\c.trade.detail"})"},
        {VenueId::XtUsdt, 0,
         R"({"id":"1","method":"subscribe","params":["depth@a\"b\\c,50","trade@a\"b\\c"]})"},
        {VenueId::KucoinSpot, 0,
         R"({"id":"1","response":true,"topic":"/spotMarket/level2Depth50:a\"b\\c","type":"subscribe"})"},
        {VenueId::BingxSwap, 0, R"({"dataType":"a\"b\\c@depth100@500ms","id":"d","reqType":"sub"})"},
        {VenueId::CdcSpot, 0,
         R"({"id":1,"method":"subscribe","nonce":1700000000123,"params":{"channels":["book.a\"b\\c.50","trade.a\"b\\c"]}})"},
        {VenueId::UpbitKrw, 0,
         R"([{"ticket":"t1700000000123"},{"codes":["a\"b\\c"],"type":"orderbook"},{"codes":["a\"b\\c"],"type":"trade"}])"},
        {VenueId::GrvtPerp, 1,
         R"({"id":2,"jsonrpc":"2.0","method":"subscribe","params":{"selectors":["a\"b\\c@500"],"stream":"v1.trade"}})"},
        {VenueId::WeexUsdt, 0,
         R"({"id":1,"method":"SUBSCRIBE","params":["a\"b\\c@depth200","a\"b\\c@trade"]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue_id);
        const MarketConnector conn = build(c.venue_id, R"(a"b\c)");
        // Keeps a list that is too short, including the empty one from a failed build, from being
        // read out of range.
        ASSERT_LT(c.index, conn.subscribe.size());
        EXPECT_EQ(conn.subscribe[c.index], c.text);
    }
}

// Covers every row of the table with a check on syntax alone: it shows that the symbol cannot
// break the text, not that it arrives unchanged.
TEST(MarketConnectorTest, EveryJsonTextStaysJsonWhateverTheSymbol) {
    for (const VenueId id : all_venue_ids()) {
        SCOPED_TRACE(id);
        // The symbol tries to end the string, the object and the array, then adds a backslash, a
        // newline, the control character 0x01 and an opening brace. JSON forbids raw control
        // characters in strings, so those need escaping as well.
        const MarketConnector c = build(id, "\"}],\\\n\x01{");
        for (const std::string& text : c.subscribe) {
            // Snapshot entries are prefixed URLs, not JSON; SnapshotUrlsEncodeTheSymbol checks
            // them.
            if (text.starts_with(kSnapshotEntryPrefix)) continue;
            EXPECT_TRUE(parse_json(text)) << text;
        }
        // Some venues expect a bare word such as ping or PING, which is not JSON, so only pings
        // that begin like an object are parsed.
        if (c.ping && c.ping->starts_with('{')) {
            EXPECT_TRUE(parse_json(*c.ping)) << *c.ping;
        }
    }
}

TEST(MarketConnectorTest, GateTextsAndPingCarryOneSecondCount) {
    for (const VenueId id : {VenueId::GateUsdt, VenueId::GateSpot}) {
        SCOPED_TRACE(id);
        // 1700000001999 ms lies one millisecond before the next second: cutting off gives
        // 1700000001, while rounding would give 1700000002 and fail.
        const MarketConnector c = build(id, "BTC_USDT", 1700000001999);
        // A copy, so that the ping can be appended and pass through the same checks as the
        // subscribe texts.
        Texts texts = c.subscribe;
        ASSERT_TRUE(c.ping);
        texts.push_back(*c.ping);
        for (const std::string& text : texts) {
            const auto doc = parse_json(text);
            ASSERT_TRUE(doc) << text;
            const auto* time = json_member(*doc, "time");
            ASSERT_NE(time, nullptr) << text;
            // Compared as a JSON integer, so a time sent as a quoted string would not match.
            EXPECT_EQ(*time, boost::json::value(1700000001)) << text;
        }
    }
}

// An empty symbol is not an error for the builder: the texts keep their shape with nothing in the
// symbol's place, which gives market..depth.step0 for HtxLinear.
TEST(MarketConnectorTest, EmptySymbolStillGivesTexts) {
    struct Case {
        VenueId venue_id;
        std::size_t index;
        // An owning string, unlike the const char* in the test above, because two of the cases are
        // assembled at run time by snapshot().
        std::string text;
    };
    const Case cases[] = {
        {VenueId::OkxSpot, 0,
         R"({"args":[{"channel":"books","instId":""},{"channel":"trades","instId":""}],"op":"subscribe"})"},
        {VenueId::HtxLinear, 0, R"({"id":"d","sub":"market..depth.step0"})"},
        {VenueId::ApexUsdt, 0, R"({"args":["orderBook200.H.","recentlyTrade.H."],"op":"subscribe"})"},
        {VenueId::BithumbKrw, 2, snapshot(Endpoint::BithumbRest, "/public/orderbook/?count=30")},
        {VenueId::WeexUsdt, 1, snapshot(Endpoint::WeexRest, "/capi/v3/market/depth?symbol=&limit=200")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue_id);
        const MarketConnector conn = build(c.venue_id, "");
        ASSERT_LT(c.index, conn.subscribe.size());
        EXPECT_EQ(conn.subscribe[c.index], c.text);
    }
}

// The symbol is typed by the user: it must stay one path segment or one query value.
TEST(MarketConnectorTest, SnapshotUrlsEncodeTheSymbol) {
    struct Case {
        const char* symbol;
        const char* bithumb_segment;
        const char* weex_value;
    };
    // Letters, digits and - . _ ~ stay, and other bytes become %XX. In "%2F+ " the percent sign
    // itself turns into %25, giving %252F%2B%20, so text that already looks encoded is not taken
    // as such. The three UTF-8 bytes of the Korean letter are encoded one by one. The columns
    // differ only for "." and "..", which have a special meaning as a path segment but none in a
    // query value.
    const Case cases[] = {
        {"BTC_KRW", "BTC_KRW", "BTC_KRW"},
        {"cmt_btc-usdt.1~", "cmt_btc-usdt.1~", "cmt_btc-usdt.1~"},
        {"A/B?c#d", "A%2FB%3Fc%23d", "A%2FB%3Fc%23d"},
        {"X&limit=1", "X%26limit%3D1", "X%26limit%3D1"},
        {"%2F+ ", "%252F%2B%20", "%252F%2B%20"},
        {R"(a"b\c)", "a%22b%5Cc", "a%22b%5Cc"},
        {"\xED\x95\x9C", "%ED%95%9C", "%ED%95%9C"},
        {"..", "%2E%2E", ".."},
        {".", "%2E", "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const MarketConnector bithumb = build(VenueId::BithumbKrw, c.symbol);
        // Two stream texts come first, so the snapshot is entry 2; for Weex a single text precedes
        // it, so it is entry 1.
        ASSERT_EQ(bithumb.subscribe.size(), 3u);
        EXPECT_EQ(bithumb.subscribe[2], snapshot(Endpoint::BithumbRest, std::string("/public/orderbook/") +
                                                                            c.bithumb_segment + "?count=30"));
        const MarketConnector weex = build(VenueId::WeexUsdt, c.symbol);
        ASSERT_EQ(weex.subscribe.size(), 2u);
        EXPECT_EQ(weex.subscribe[1],
                  snapshot(Endpoint::WeexRest,
                           std::string("/capi/v3/market/depth?symbol=") + c.weex_value + "&limit=200"));
    }
}

TEST(MarketConnectorTest, VenuesWithAFeedOfTheirOwnHaveNoConnector) {
    for (const VenueId id :
         {VenueId::Vornex, VenueId::BinanceUsdm, VenueId::BinanceSpot, VenueId::BinanceCoinm,
          VenueId::AsterUsdm, VenueId::BybitLinear, VenueId::BybitSpot}) {
        SCOPED_TRACE(id);
        // Called directly, because build() would report the expected error as a test failure.
        const auto c = build_market_connector(id, "BTCUSDT", kNowMs, fixed_lookups());
        ASSERT_FALSE(c);
        // The message starts with the stored id of the venue, so the whole text is fixed by the id
        // alone.
        EXPECT_EQ(c.error().text, std::string(stored_id(id)) + ": no market-data connector");
    }
}

}  // namespace
}  // namespace dudovevo
