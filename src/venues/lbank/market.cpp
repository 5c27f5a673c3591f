/*
 * Applies LBank's depth and trade messages to a BookState, answers the venue's pings, and builds
 * the connector with its two subscriptions. A returned text is a reply to send back on the stream;
 * nullopt means there is nothing to send. Both market_message overloads share one template, for
 * parsed JSON and for StreamValue.
 */
#include "venues/lbank/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::lbank {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    // Pings are handled first, as they carry an action and not market data.
    if (text_is(member(message, "action"), "ping")) {
        json::object reply;
        reply["action"] = "pong";
        // The pong must bring back the ping's own value, so it is copied into the reply unchanged.
        reply["pong"] = json_copy(member(message, "ping"));
        return write_json_sorted(reply);
    }
    const auto& type = member(message, "type");
    if (text_is(type, "depth")) {
        const auto& depth = member(message, "depth");
        apply_book_levels(book, member(depth, "bids"), member(depth, "asks"), true);
    } else if (text_is(type, "trade")) {
        const auto& t = member(message, "trade");
        // A trade message without a trade object is dropped, so no empty trade reaches the book.
        if (!is_object(t)) return std::nullopt;
        // "buy" and "buy_market" alike; the trade's "TS" is a text without a time zone, so the
        // receive time serves instead.
        take_trade(book, std::nullopt, now_ms, json_number(member(t, "price")),
                   json_number(member(t, "volume")), text_of(member(t, "direction")).starts_with("buy"));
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
    const json::object depth{
        {"action", "subscribe"}, {"depth", "100"}, {"pair", in.symbol}, {"subscribe", "depth"}};
    const json::object trade{{"action", "subscribe"}, {"pair", in.symbol}, {"subscribe", "trade"}};
    // The venue sends the pings here and read_market_message answers them, so the connector needs
    // no ping of its own.
    return without_ping(connector_url(Endpoint::LbankStream, "/ws/V2/"),
                        {connector_text(depth), connector_text(trade)});
}

}  // namespace dudovevo::lbank
