/*
 * Feeds Gate's stream messages into a BookState and builds the connection that asks for them. One
 * template reads both parsed message types, so the two market_message overloads behave alike. The
 * channel's ending picks the order book or the trades, and the market kind decides how a trade's
 * side is read. Each path returns nullopt.
 */
#include "venues/gate/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cmath>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::gate {

namespace {

namespace json = boost::json;

// The two markets tell size and side differently: spot sends a plain amount with a side word,
// futures a signed size. An element that is not an object is skipped.
template <class V>
void take_gate_trade(BookState& book, const V& t, bool spot, std::int64_t now_ms) {
    if (!is_object(t)) return;
    // The number is read as a double, so the conversion is a saturating one: a plain cast of an
    // out-of-range value would be undefined.
    const auto time = saturating_i64(json_number(member(t, "create_time_ms")));
    const double price = json_number(member(t, "price"));
    if (spot) {
        take_trade(book, time, now_ms, price, json_number(member(t, "amount")),
                   text_is(member(t, "side"), "buy"));
    } else {
        // Futures sign the size by the taker's side.
        const double size = json_number(member(t, "size"));
        // A size of -3 becomes a trade of 3 with the buy flag false.
        take_trade(book, time, now_ms, price, std::fabs(size), size > 0.0);
    }
}

}  // namespace

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms,
                                               MarketKind kind) {
    const auto channel = text_of(member(message, "channel"));
    const auto& event = member(message, "event");
    // Matching the ending lets "futures.order_book" and "spot.order_book" share this branch.
    if (channel.ends_with(".order_book")) {
        // Both events carry the whole top of the book.
        if (text_is(event, "all") || text_is(event, "update")) {
            const auto& result = member(message, "result");
            apply_book_levels(book, member(result, "bids"), member(result, "asks"), true);
        }
        return std::nullopt;
    }
    // Other events on the channel, such as the answer to a subscribe, pass by and leave the book
    // untouched.
    if (channel.ends_with(".trades") && text_is(event, "update")) {
        const bool spot = kind == MarketKind::Spot;
        const auto& result = member(message, "result");
        // The result may be a list of trades or a single trade object; both shapes lead to the
        // same reader.
        if (is_array(result)) {
            for (const auto& t : items(result)) take_gate_trade(book, t, spot, now_ms);
        } else {
            take_gate_trade(book, result, spot, now_ms);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms,
                                          MarketKind kind) {
    return read_market_message(message, book, now_ms, kind);
}

std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms,
                                          MarketKind kind) {
    return read_market_message(message, book, now_ms, kind);
}

namespace {

// `family` is "futures" or "spot"; the depth payload's last two values differ between them.
MarketConnector stream_connector(const ConnectorInputs& in, Endpoint base, std::string_view path,
                                 std::string_view family, std::string_view depth_interval) {
    // With "spot" the channels become "spot.order_book", "spot.trades" and "spot.ping"; the first
    // two must keep the endings that read_market_message looks for.
    const std::string prefix = std::string(family) + ".";
    // The depth is sent as the text "100", not as a number, and the interval follows it as text
    // too.
    const json::object book{{"channel", prefix + "order_book"},
                            {"event", "subscribe"},
                            {"payload", json::array{in.symbol, "100", depth_interval}},
                            {"time", in.secs()}};
    const json::object trades{{"channel", prefix + "trades"},
                              {"event", "subscribe"},
                              {"payload", json::array{in.symbol}},
                              {"time", in.secs()}};
    const json::object ping{{"channel", prefix + "ping"}, {"time", in.secs()}};
    return with_ping(connector_url(base, path), {connector_text(book), connector_text(trades)},
                     connector_text(ping), 20);
}

}  // namespace

// Futures and spot differ in host, path, channel family and depth interval, so a change to one of
// these for one market belongs here and not in stream_connector.
MarketConnector market_connector(const ConnectorInputs& in, MarketKind kind) {
    switch (kind) {
        case MarketKind::Futures:
            return stream_connector(in, Endpoint::GateFuturesStream, "/v4/ws/usdt", "futures", "0");
        case MarketKind::Spot:
            return stream_connector(in, Endpoint::GateSpotStream, "/ws/v4/", "spot", "100ms");
    }
    return {};  // not reached: the switch names every kind
}

}  // namespace dudovevo::gate
