/*
 * Subscribes to order book and trade topics and folds the messages into a BookState.
 * market_connector supplies the URL, the subscription and the ping, while both market_message
 * overloads pass their message to one template, which picks the handling by topic prefix. Results
 * are left in the book: the returned optional is empty on every path.
 */
#include "venues/apex/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::apex {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    // Topics carry the depth and symbol after the kind: "orderBook200.H.BTCUSDT", "recentlyTrade.H.BTCUSDT".
    const std::string_view topic = text_of(member(message, "topic"));
    const auto& data = member(message, "data");
    // The prefix alone decides, so the depth and symbol in the topic are not checked here. A
    // message with any other topic leaves the book untouched.
    if (topic.starts_with("orderBook")) {
        apply_book_levels(book, member(data, "b"), member(data, "a"),
                          text_is(member(message, "type"), "snapshot"));
    } else if (topic.starts_with("recentlyTrade")) {
        const auto& list = data;
        if (!is_array(list)) return std::nullopt;
        // One message can hold several trades; an element that is not an object is skipped and the
        // rest are still taken.
        for (const auto& t : items(list)) {
            if (!is_object(t)) continue;
            take_trade(book, saturating_i64(json_number(member(t, "T"))), now_ms, json_number(member(t, "p")),
                       json_number(member(t, "v")), text_is(member(t, "S"), "Buy"));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

MarketConnector market_connector(const ConnectorInputs& in) {
    // The ping text is built once, here, from the same now_ms as the URL, so it does not pick up a
    // later time by itself.
    const std::string ms = std::to_string(in.now_ms);
    const json::object sub{{"args", json::array{in.around("orderBook200.H."), in.around("recentlyTrade.H.")}},
                           {"op", "subscribe"}};
    const json::object ping{{"args", json::array{ms}}, {"op", "ping"}};
    return with_ping(connector_url(Endpoint::ApexQuoteStream, "/realtime_public?v=2&timestamp=" + ms),
                     {connector_text(sub)}, connector_text(ping), 15);
}

}  // namespace dudovevo::apex
