/*
 * Feeds KuCoin's public market messages into a BookState and builds the subscriptions that make
 * the venue send them. Both market_message overloads run the same template, one for a parsed JSON
 * value and one for a StreamValue. The URL and ping interval come from the lookups in
 * ConnectorInputs, so the token lookup has to be done before a connector is built.
 */
#include "venues/kucoin/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::kucoin {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto topic = text_of(member(message, "topic"));
    const auto& data = member(message, "data");
    // Matching on a part of the topic lets one reader serve futures and spot, whose depth topics
    // differ in the prefix and whose trade topics differ altogether.
    const auto has = [&](std::string_view part) { return topic.find(part) != std::string_view::npos; };
    if (has("level2Depth50")) {
        apply_book_levels(book, member(data, "bids"), member(data, "asks"), true);
    } else if (has("execution") || has("/market/match")) {
        if (!is_object(data)) return std::nullopt;
        // Futures stamp "ts", spot "time"; both in nanoseconds.
        const auto& ts = member(data, "ts");
        const auto& stamp = is_null(ts) ? member(data, "time") : ts;
        // Nanoseconds divided by 1e6 give milliseconds: 1700000000000000000 becomes 1700000000000.
        // The conversion saturates, so an outsized stamp cannot overflow the integer.
        take_trade(book, saturating_i64(json_number(stamp) / 1e6), now_ms, json_number(member(data, "price")),
                   json_number(member(data, "size")), text_is(member(data, "side"), "buy"));
    }
    // No KuCoin message needs an answer, so the result is nullopt on every path; the pings are
    // sent on a timer instead.
    return std::nullopt;
}

}  // namespace

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

namespace {

MarketConnector stream_connector(const ConnectorInputs& in, std::string_view depth_topic,
                                 std::string_view trade_topic) {
    // The two subscriptions carry different ids, "1" and "2", so that their acknowledgements can
    // be told apart.
    const json::object depth{
        {"id", "1"}, {"response", true}, {"topic", in.around(depth_topic)}, {"type", "subscribe"}};
    const json::object trade{
        {"id", "2"}, {"response", true}, {"topic", in.around(trade_topic)}, {"type", "subscribe"}};
    return with_ping(in.lookups.kucoin_url, {connector_text(depth), connector_text(trade)},
                     connector_text(json::object{{"id", "ping"}, {"type", "ping"}}),
                     in.lookups.kucoin_ping_every_secs);
}

}  // namespace

MarketConnector market_connector(const ConnectorInputs& in, MarketKind kind) {
    switch (kind) {
        case MarketKind::Futures:
            return stream_connector(in, "/contractMarket/level2Depth50:", "/contractMarket/execution:");
        case MarketKind::Spot: return stream_connector(in, "/spotMarket/level2Depth50:", "/market/match:");
    }
    return {};  // not reached: the switch names every kind
}

}  // namespace dudovevo::kucoin
