/*
 * Turns a venue id and a symbol into a MarketConnector: the stream address, the texts to send
 * after connecting, and an optional ping with its period. market_connector first awaits the lookup
 * that some venues need, then calls build_market_connector, which does no I/O and finds the
 * venue's builder by binary search in the sorted table kArms. The builders read the symbol, the
 * time and the lookup results from one Inputs value and differ only in the addresses and JSON
 * their venue expects. A new venue needs a builder, or new arguments for an existing one, and a
 * table entry in sorted place.
 */
#include "market/feeds/market_connector.hpp"

#include <algorithm>
#include <array>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "net/url_escape.hpp"

namespace dudovevo {

namespace {

namespace json = boost::json;

// Borrows the symbol and the lookups rather than copying them, so it must not outlive the call
// that builds the connector. The builders copy what they keep into strings.
struct Inputs {
    std::string_view symbol;
    std::int64_t now_ms = 0;
    const ConnectorLookups& lookups;

    // Whole seconds, the fraction cut off: 1700000000999 ms gives 1700000000.
    std::int64_t secs() const { return now_ms / 1000; }
    // The symbol inside a longer value ("market.{symbol}.trade.detail"); the writer escapes it whole.
    std::string around(std::string_view before, std::string_view after = {}) const {
        // With "market." and ".depth.step0" around btcusdt this gives market.btcusdt.depth.step0;
        // either side may be empty.
        return std::string(before) + std::string(symbol) + std::string(after);
    }
};

using Texts = std::vector<std::string>;

// The JSON frames and JSON pings below are all written through here, which keeps quoting and
// escaping of the symbol out of the builders.
std::string text(const json::value& v) { return write_json_sorted(v); }

// The path is appended as it stands; a builder that puts the symbol into it has to escape it
// first.
std::string url(Endpoint base, std::string_view path) { return endpoint(base) + std::string(path); }

// The period is in seconds, and the ping text is fixed when the connector is built: a time inside
// it is the time of the build.
MarketConnector with_ping(std::string stream, Texts subscribe, std::string ping, std::uint64_t every_secs) {
    return MarketConnector{std::move(stream), std::move(subscribe), std::move(ping), every_secs};
}

// The empty optional says that there is no ping; the 0 beside it is only a filler and no period.
MarketConnector without_ping(std::string stream, Texts subscribe) {
    return MarketConnector{std::move(stream), std::move(subscribe), std::nullopt, 0};
}

// One path segment; "." and ".." would be read as steps up or sideways, so their dots go escaped too.
std::string path_segment(std::string_view value) {
    // Only a value that is exactly one or two dots is special; dots inside a longer symbol go
    // through escape_url_value like the rest.
    if (value == "." || value == "..") return value == "." ? "%2E" : "%2E%2E";
    return escape_url_value(value);
}

// Lets a REST address travel in the same list as the subscription frames; the prefix is what tells
// the two apart.
std::string snapshot_entry(const std::string& rest_url) {
    return std::string(kSnapshotEntryPrefix) + rest_url;
}

// OKX and Blofin share the channel names and the "ping" keep-alive.
MarketConnector books_and_trades(const Inputs& in, Endpoint base, std::string_view path) {
    // Both channels go into the args of a single frame. The ping is the bare word, not JSON, so it
    // does not pass through text().
    const json::object books{{"channel", "books"}, {"instId", in.symbol}};
    const json::object trades{{"channel", "trades"}, {"instId", in.symbol}};
    const json::object sub{{"op", "subscribe"}, {"args", json::array{books, trades}}};
    return with_ping(url(base, path), {text(sub)}, "ping", 25);
}

// inst_type is SPOT or USDT-FUTURES from the table. Both args must carry it, since spot and
// futures share one stream address here and the symbol alone does not name the market.
MarketConnector bitget(const Inputs& in, std::string_view inst_type) {
    const json::object books{{"channel", "books"}, {"instId", in.symbol}, {"instType", inst_type}};
    const json::object trade{{"channel", "trade"}, {"instId", in.symbol}, {"instType", inst_type}};
    const json::object sub{{"op", "subscribe"}, {"args", json::array{books, trade}}};
    return with_ping(url(Endpoint::BitgetPublicStream, "/v2/ws/public"), {text(sub)}, "ping", 25);
}

// `family` is "futures" or "spot"; the depth payload's last two values differ between them.
MarketConnector gate(const Inputs& in, Endpoint base, std::string_view path, std::string_view family,
                     std::string_view depth_interval) {
    // The prefix goes before each channel name, the ping's too: family "spot" gives
    // spot.order_book, spot.trades and spot.ping.
    const std::string prefix = std::string(family) + ".";
    // The payload is positional: symbol, depth as text, then the interval. For BTC_USDT it ends in
    // "100", "0" on futures and in "100", "100ms" on spot.
    const json::object book{{"channel", prefix + "order_book"},
                            {"event", "subscribe"},
                            {"payload", json::array{in.symbol, "100", depth_interval}},
                            {"time", in.secs()}};
    const json::object trades{{"channel", prefix + "trades"},
                              {"event", "subscribe"},
                              {"payload", json::array{in.symbol}},
                              {"time", in.secs()}};
    const json::object ping{{"channel", prefix + "ping"}, {"time", in.secs()}};
    return with_ping(url(base, path), {text(book), text(trades)}, text(ping), 20);
}

// MEXC and Ourbit speak the same contract protocol.
MarketConnector mexc(const Inputs& in, Endpoint base) {
    // Depth and deals take one frame each. The limit is a JSON number here, unlike Gate's depth,
    // which goes as text.
    const json::object depth{{"method", "sub.depth.full"},
                             {"param", json::object{{"limit", 20}, {"symbol", in.symbol}}}};
    const json::object deal{{"method", "sub.deal"}, {"param", json::object{{"symbol", in.symbol}}}};
    return with_ping(url(base, "/edge"), {text(depth), text(deal)}, text(json::object{{"method", "ping"}}),
                     15);
}

// The address comes whole from the token lookup, so lookups must be filled before this runs; no
// endpoint is added here. The ping period comes from the same reply.
MarketConnector kucoin(const Inputs& in, std::string_view depth_topic, std::string_view trade_topic) {
    // The topic ends in a colon to which the symbol is joined, as in /market/match:BTC-USDT. The
    // ids differ so that the replies to the two frames can be told apart.
    const json::object depth{
        {"id", "1"}, {"response", true}, {"topic", in.around(depth_topic)}, {"type", "subscribe"}};
    const json::object trade{
        {"id", "2"}, {"response", true}, {"topic", in.around(trade_topic)}, {"type", "subscribe"}};
    return with_ping(in.lookups.kucoin_url, {text(depth), text(trade)},
                     text(json::object{{"id", "ping"}, {"type", "ping"}}), in.lookups.kucoin_ping_every_secs);
}

// The depth suffix follows the symbol directly: BTC-USDT with "@depth100@500ms" becomes
// BTC-USDT@depth100@500ms. Trades use the same suffix on both markets, so only the depth suffix is
// a parameter.
MarketConnector bingx(const Inputs& in, Endpoint base, std::string_view path, std::string_view depth_suffix) {
    const json::object depth{{"dataType", in.around("", depth_suffix)}, {"id", "d"}, {"reqType", "sub"}};
    const json::object trade{{"dataType", in.around("", "@trade")}, {"id", "t"}, {"reqType", "sub"}};
    return without_ping(url(base, path), {text(depth), text(trade)});
}

// The symbol goes into the topic unchanged, so it has to arrive in the form the venue uses; no
// case is changed here.
MarketConnector htx(const Inputs& in, Endpoint base, std::string_view path) {
    const json::object depth{{"id", "d"}, {"sub", in.around("market.", ".depth.step0")}};
    const json::object trade{{"id", "t"}, {"sub", in.around("market.", ".trade.detail")}};
    return without_ping(url(base, path), {text(depth), text(trade)});
}

// The perpetuals are named by the symbol, the spot pairs by the coin id the lookup found.
MarketConnector hyperliquid(std::string_view coin) {
    // The two subscriptions differ only in their type. The lambda holds a view of the coin, which
    // is enough because both calls finish before this function returns.
    const auto sub = [coin](std::string_view type) {
        return text(json::object{{"method", "subscribe"},
                                 {"subscription", json::object{{"coin", coin}, {"type", type}}}});
    };
    return with_ping(url(Endpoint::HyperliquidStream, "/ws"), {sub("l2Book"), sub("trades")},
                     text(json::object{{"method", "ping"}}), 50);
}

// The ping has its own id 0, so its reply cannot be taken for an answer to subscription 1 or 2.
MarketConnector phemex(const Inputs& in) {
    const json::object book{
        {"id", 1}, {"method", "orderbook_p.subscribe"}, {"params", json::array{in.symbol}}};
    const json::object trade{{"id", 2}, {"method", "trade_p.subscribe"}, {"params", json::array{in.symbol}}};
    const json::object ping{{"id", 0}, {"method", "server.ping"}, {"params", json::array{}}};
    return with_ping(endpoint(Endpoint::PhemexStream), {text(book), text(trade)}, text(ping), 25);
}

MarketConnector xt(const Inputs& in, Endpoint base, std::string_view path) {
    // Both topics share one frame. The depth topic carries its level count after a comma, as in
    // depth@btc_usdt,50, while the trade topic ends with the symbol.
    const json::object sub{{"id", "1"},
                           {"method", "subscribe"},
                           {"params", json::array{in.around("depth@", ",50"), in.around("trade@")}}};
    return with_ping(url(base, path), {text(sub)}, "ping", 20);
}

MarketConnector bitunix(const Inputs& in) {
    const json::object depth{{"ch", "depth_book15"}, {"symbol", in.symbol}};
    const json::object trade{{"ch", "trade"}, {"symbol", in.symbol}};
    const json::object sub{{"op", "subscribe"}, {"args", json::array{depth, trade}}};
    // The ping member holds seconds, not milliseconds, and keeps the value it had when the
    // connector was built.
    const json::object ping{{"op", "ping"}, {"ping", in.secs()}};
    return with_ping(url(Endpoint::BitunixPublicStream, "/public/"), {text(sub)}, text(ping), 20);
}

MarketConnector whitebit(const Inputs& in) {
    // The params are positional, so their order and JSON types matter: the 100 is a number, the
    // "0" a text and the last one a boolean.
    const json::object depth{
        {"id", 1}, {"method", "depth_subscribe"}, {"params", json::array{in.symbol, 100, "0", true}}};
    const json::object trades{{"id", 2}, {"method", "trades_subscribe"}, {"params", json::array{in.symbol}}};
    const json::object ping{{"id", 0}, {"method", "ping"}, {"params", json::array{}}};
    return with_ping(url(Endpoint::WhitebitStream, "/ws"), {text(depth), text(trades)}, text(ping), 30);
}

// Serves spot and perpetuals alike; the symbol alone tells them apart.
MarketConnector bitfinex(const Inputs& in) {
    // With precision P0 the venue sends price levels as [price, count, amount], the form
    // apply_bitfinex_level reads; a raw-book precision would send order ids instead. The length
    // goes as text.
    const json::object book{
        {"channel", "book"}, {"event", "subscribe"}, {"len", "100"}, {"prec", "P0"}, {"symbol", in.symbol}};
    const json::object trades{{"channel", "trades"}, {"event", "subscribe"}, {"symbol", in.symbol}};
    return with_ping(url(Endpoint::BitfinexPublicStream, "/ws/2"), {text(book), text(trades)},
                     text(json::object{{"event", "ping"}}), 30);
}

// In this protocol the channel and its options sit inside params, and symbol is a list even for
// one market.
MarketConnector kraken_spot(const Inputs& in) {
    const json::object book{
        {"method", "subscribe"},
        {"params", json::object{{"channel", "book"}, {"depth", 100}, {"symbol", json::array{in.symbol}}}}};
    const json::object trade{
        {"method", "subscribe"},
        {"params", json::object{{"channel", "trade"}, {"symbol", json::array{in.symbol}}}}};
    return with_ping(url(Endpoint::KrakenSpotStream, "/v2"), {text(book), text(trade)},
                     text(json::object{{"method", "ping"}}), 30);
}

// Uses the older event and feed form, unlike the spot stream, so the two builders share nothing.
MarketConnector kraken_perp(const Inputs& in) {
    const json::object book{
        {"event", "subscribe"}, {"feed", "book"}, {"product_ids", json::array{in.symbol}}};
    const json::object trade{
        {"event", "subscribe"}, {"feed", "trade"}, {"product_ids", json::array{in.symbol}}};
    // Subscribing to the heartbeat feed brings regular messages on a quiet market, in place of a
    // ping sent from this side. It belongs to no product and so names none.
    const json::object heartbeat{{"event", "subscribe"}, {"feed", "heartbeat"}};
    return without_ping(url(Endpoint::KrakenFuturesStream, "/ws/v1"),
                        {text(book), text(trade), text(heartbeat)});
}

MarketConnector cdc(const Inputs& in) {
    // Both channels go into one frame, for BTC_USDT as book.BTC_USDT.50 and trade.BTC_USDT.
    const json::array channels{in.around("book.", ".50"), in.around("trade.")};
    // The nonce is the build time in milliseconds, sent as a number; a connector built later gets
    // a later one.
    const json::object sub{{"id", 1},
                           {"method", "subscribe"},
                           {"nonce", in.now_ms},
                           {"params", json::object{{"channels", channels}}}};
    return without_ping(url(Endpoint::CdcPublicStream, "/exchange/v1/market"), {text(sub)});
}

MarketConnector upbit(const Inputs& in) {
    // The frame is an array, not an object: the ticket comes first, then one object per data type.
    // The ticket is "t" and the build time, for example t1700000000000.
    const json::array sub{json::object{{"ticket", "t" + std::to_string(in.now_ms)}},
                          json::object{{"codes", json::array{in.symbol}}, {"type", "orderbook"}},
                          json::object{{"codes", json::array{in.symbol}}, {"type", "trade"}}};
    // This keep-alive is the bare word in capitals, unlike the lower-case one of OKX, Bitget and
    // XT.
    return with_ping(url(Endpoint::UpbitStream, "/websocket/v1"), {text(sub)}, "PING", 60);
}

MarketConnector bithumb(const Inputs& in) {
    // Here symbols is a list, and the type member alone tells the two subscriptions apart.
    const json::object depth{{"symbols", json::array{in.symbol}}, {"type", "orderbookdepth"}};
    const json::object trade{{"symbols", json::array{in.symbol}}, {"type", "transaction"}};
    // The symbol stands in the path, hence path_segment rather than plain escaping; the query is
    // added after url() has joined the base and the path.
    const std::string snapshot =
        url(Endpoint::BithumbRest, "/public/orderbook/" + path_segment(in.symbol)) + "?count=30";
    // The third entry is an address to fetch, not a frame to send; snapshot_entry marks it so.
    return without_ping(url(Endpoint::BithumbStream, "/pub/ws"),
                        {text(depth), text(trade), snapshot_entry(snapshot)});
}

MarketConnector lbank(const Inputs& in) {
    // Here subscribe is also a member name, which holds the kind of data, while action says what
    // to do. The depth goes as text.
    const json::object depth{
        {"action", "subscribe"}, {"depth", "100"}, {"pair", in.symbol}, {"subscribe", "depth"}};
    const json::object trade{{"action", "subscribe"}, {"pair", in.symbol}, {"subscribe", "trade"}};
    return without_ping(url(Endpoint::LbankStream, "/ws/V2/"), {text(depth), text(trade)});
}

MarketConnector orangex(const Inputs& in) {
    // Both channels have the symbol in the middle, as in book.BTC-USDT-PERPETUAL.raw.
    const json::array channels{in.around("book.", ".raw"), in.around("trades.", ".raw")};
    const json::object sub{{"id", 1},
                           {"jsonrpc", "2.0"},
                           {"method", "/public/subscribe"},
                           {"params", json::object{{"channels", channels}}}};
    // A JSON-RPC call like the subscription, with an id other than 1 so that the replies can be
    // told apart.
    const json::object ping{
        {"id", 9}, {"jsonrpc", "2.0"}, {"method", "/public/ping"}, {"params", json::object{}}};
    return with_ping(url(Endpoint::OrangexStream, "/ws/api/v1"), {text(sub)}, text(ping), 25);
}

// The channels are named by the numeric market id, so the symbol is not used here: id 5 gives
// order_book/5 and trade/5. The id must have been looked up beforehand.
MarketConnector lighter(const Inputs& in) {
    const std::string id = std::to_string(in.lookups.lighter_market_id);
    const json::object book{{"channel", "order_book/" + id}, {"type", "subscribe"}};
    const json::object trade{{"channel", "trade/" + id}, {"type", "subscribe"}};
    return without_ping(url(Endpoint::LighterStream, "/stream"), {text(book), text(trade)});
}

// One text of the build time serves both the address and the ping, so the two carry the same
// value; the ping has it as a string, not a number.
MarketConnector apex(const Inputs& in) {
    const std::string ms = std::to_string(in.now_ms);
    const json::object sub{{"args", json::array{in.around("orderBook200.H."), in.around("recentlyTrade.H.")}},
                           {"op", "subscribe"}};
    const json::object ping{{"args", json::array{ms}}, {"op", "ping"}};
    return with_ping(url(Endpoint::ApexQuoteStream, "/realtime_public?v=2&timestamp=" + ms), {text(sub)},
                     text(ping), 15);
}

MarketConnector grvt(const Inputs& in) {
    // Builds one JSON-RPC subscription per stream, as each frame names a single stream. The id is
    // a parameter so that the replies stay distinct.
    const auto sub = [](int id, const std::string& selector, std::string_view stream) {
        return text(
            json::object{{"id", id},
                         {"jsonrpc", "2.0"},
                         {"method", "subscribe"},
                         {"params", json::object{{"selectors", json::array{selector}}, {"stream", stream}}}});
    };
    // The selector is the symbol plus the stream's options: "@500-50" for the book and "@500" for
    // the trades.
    return without_ping(
        url(Endpoint::GrvtMarketDataStream, "/ws/full"),
        {sub(1, in.around("", "@500-50"), "v1.book.s"), sub(2, in.around("", "@500"), "v1.trade")});
}

MarketConnector weex(const Inputs& in) {
    // Depth and trades share one frame; the method is in capitals here, unlike at the other
    // venues.
    const json::object sub{{"id", 1},
                           {"method", "SUBSCRIBE"},
                           {"params", json::array{in.around("", "@depth200"), in.around("", "@trade")}}};
    // The symbol is a query value here, so escape_url_value is enough and the dot rule of
    // path_segment is not needed. The limit of 200 matches the depth200 channel.
    const std::string snapshot =
        url(Endpoint::WeexRest, "/capi/v3/market/depth?symbol=" + escape_url_value(in.symbol) + "&limit=200");
    return without_ping(url(Endpoint::WeexPublicStream, "/v3/ws/public"),
                        {text(sub), snapshot_entry(snapshot)});
}

using Arm = MarketConnector (*)(const Inputs&);

// Pairs an id with a plain function pointer. The lambdas in the table capture nothing and so
// convert to it, which lets the whole table be a compile-time constant.
struct ArmEntry {
    std::string_view venue_id;
    Arm arm;
};

// Sorted by venue id for the lookup below.
constexpr std::array<ArmEntry, 37> kArms{{
    {"apex_usdt", [](const Inputs& in) { return apex(in); }},
    {"bingx_spot",
     [](const Inputs& in) { return bingx(in, Endpoint::BingxSpotStream, "/market", "@depth100"); }},
    {"bingx_swap",
     [](const Inputs& in) {
         // The swap stream asks for its depth with an update interval in the suffix, which the
         // spot entry leaves out.
         return bingx(in, Endpoint::BingxSwapStream, "/swap-market", "@depth100@500ms");
     }},
    {"bitfinex_perp", [](const Inputs& in) { return bitfinex(in); }},
    {"bitfinex_spot", [](const Inputs& in) { return bitfinex(in); }},
    {"bitget_spot", [](const Inputs& in) { return bitget(in, "SPOT"); }},
    {"bitget_usdt", [](const Inputs& in) { return bitget(in, "USDT-FUTURES"); }},
    {"bithumb_krw", [](const Inputs& in) { return bithumb(in); }},
    {"bitunix_usdt", [](const Inputs& in) { return bitunix(in); }},
    {"blofin_usdt",
     [](const Inputs& in) { return books_and_trades(in, Endpoint::BlofinPublicStream, "/ws/public"); }},
    {"cdc_perp", [](const Inputs& in) { return cdc(in); }},
    {"cdc_spot", [](const Inputs& in) { return cdc(in); }},
    {"gate_spot",
     [](const Inputs& in) { return gate(in, Endpoint::GateSpotStream, "/ws/v4/", "spot", "100ms"); }},
    {"gate_usdt",
     [](const Inputs& in) { return gate(in, Endpoint::GateFuturesStream, "/v4/ws/usdt", "futures", "0"); }},
    {"grvt_perp", [](const Inputs& in) { return grvt(in); }},
    {"hl_spot", [](const Inputs& in) { return hyperliquid(in.lookups.hl_spot_coin); }},
    {"htx_linear", [](const Inputs& in) { return htx(in, Endpoint::HtxFuturesStream, "/linear-swap-ws"); }},
    {"htx_spot", [](const Inputs& in) { return htx(in, Endpoint::HtxSpotStream, "/ws"); }},
    {"hyperliquid", [](const Inputs& in) { return hyperliquid(in.symbol); }},
    {"kraken_perp", [](const Inputs& in) { return kraken_perp(in); }},
    {"kraken_spot", [](const Inputs& in) { return kraken_spot(in); }},
    {"kucoin_spot",
     [](const Inputs& in) { return kucoin(in, "/spotMarket/level2Depth50:", "/market/match:"); }},
    {"kucoin_usdt",
     [](const Inputs& in) {
         // Both topics lie under contractMarket, and trades are called execution here, where the
         // spot entry has match.
         return kucoin(in, "/contractMarket/level2Depth50:", "/contractMarket/execution:");
     }},
    {"lbank_spot", [](const Inputs& in) { return lbank(in); }},
    {"lighter_perp", [](const Inputs& in) { return lighter(in); }},
    {"mexc_usdt", [](const Inputs& in) { return mexc(in, Endpoint::MexcStream); }},
    {"okx_spot",
     [](const Inputs& in) { return books_and_trades(in, Endpoint::OkxPublicStream, "/ws/v5/public"); }},
    {"okx_swap",
     [](const Inputs& in) { return books_and_trades(in, Endpoint::OkxPublicStream, "/ws/v5/public"); }},
    {"orangex_usdt", [](const Inputs& in) { return orangex(in); }},
    {"ourbit_usdt", [](const Inputs& in) { return mexc(in, Endpoint::OurbitStream); }},
    {"phemex_usdt", [](const Inputs& in) { return phemex(in); }},
    {"upbit_krw", [](const Inputs& in) { return upbit(in); }},
    {"weex_usdt", [](const Inputs& in) { return weex(in); }},
    {"whitebit_spot", [](const Inputs& in) { return whitebit(in); }},
    {"whitebit_usdt", [](const Inputs& in) { return whitebit(in); }},
    {"xt_spot", [](const Inputs& in) { return xt(in, Endpoint::XtSpotStream, "/public"); }},
    {"xt_usdt", [](const Inputs& in) { return xt(in, Endpoint::XtFuturesStream, "/ws/market"); }},
}};

// An entry out of place stops the build instead of making lower_bound miss venues at run time. An
// array size larger than the list fails too, because the empty ids filled in at the end sort
// before xt_usdt. Two equal ids do pass, and the lookup then finds the first.
static_assert(std::is_sorted(kArms.begin(), kArms.end(),
                             [](const ArmEntry& a, const ArmEntry& b) { return a.venue_id < b.venue_id; }));

std::string no_connector(std::string_view venue_id) {
    return std::string(venue_id) + ": no market-data connector";
}

}  // namespace

// Needs lookups already filled for the KuCoin, Lighter and hl_spot ids; the other builders ignore
// them. The symbol is not checked, so only an unknown venue id gives an error.
Result<MarketConnector> build_market_connector(std::string_view venue_id, std::string_view symbol,
                                               std::int64_t now_ms, const ConnectorLookups& lookups) {
    const auto it = std::lower_bound(kArms.begin(), kArms.end(), venue_id,
                                     [](const ArmEntry& e, std::string_view v) { return e.venue_id < v; });
    // lower_bound gives the first id not less than the one asked for, so equality must be tested:
    // "okx" lands on okx_spot and is refused. An id after the last entry gives end(), which must
    // be ruled out before it is read.
    if (it == kArms.end() || it->venue_id != venue_id) return Error{no_connector(venue_id)};
    // The Inputs temporary lives until the builder has returned, which is as long as its views are
    // needed.
    return it->arm(Inputs{symbol, now_ms, lookups});
}

// Takes its strings by value because the coroutine suspends: views could dangle by the time a
// lookup has answered.
boost::asio::awaitable<Result<MarketConnector>> market_connector(std::string venue_id, std::string symbol) {
    // Asked anew on every attempt: a KuCoin token is good for one connection only.
    ConnectorLookups lookups;
    // Each branch fills only the lookup fields its venue reads. A failed lookup ends the attempt
    // with its own error, before any connector is built.
    if (venue_id == "kucoin_usdt" || venue_id == "kucoin_spot") {
        auto token = co_await kucoin_token_lookup(venue_id);
        if (!token) co_return token.error();
        lookups = std::move(*token);
    } else if (venue_id == "lighter_perp") {
        auto market_id = co_await lighter_market_lookup(symbol);
        if (!market_id) co_return market_id.error();
        lookups.lighter_market_id = *market_id;
    } else if (venue_id == "hl_spot") {
        auto coin = co_await hl_spot_coin_lookup(symbol);
        if (!coin) co_return coin.error();
        lookups.hl_spot_coin = std::move(*coin);
    }
    // The clock is read after the lookups, so the times in the frames do not include the wait for
    // them. An unknown venue id comes straight here and gets its error from the table search.
    co_return build_market_connector(venue_id, symbol, now_ms(), lookups);
}

}  // namespace dudovevo
