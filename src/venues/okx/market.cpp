/*
 * Subscribes to one symbol's book and trades and applies the incoming messages to its book state.
 * The channel named in a message decides the path: "books" goes to the levels, "trades" to the
 * trade list, and another channel changes nothing. The entry points come in pairs, one for parsed
 * JSON and one for the stream's own value type, and both forward to one template so that they
 * follow the same rules.
 */
#include "venues/okx/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::okx {

namespace json = boost::json;

namespace {

// Written once for both value types; the helpers it calls must have an overload for each. The
// member names are parameters because venues of this frame name price and size differently.
template <class V>
void take_trades_of(BookState& book, const V& data, std::string_view price_member,
                    std::string_view size_member, std::int64_t now_ms) {
    for (const auto& t : items(data)) {
        // An element that is no object is passed over, and the trades after it are still taken.
        if (!is_object(t)) continue;
        // A time too large for 64 bits is held at the limit instead of overflowing. A side other
        // than "buy", or none, is passed on as not a buy.
        take_trade(book, saturating_i64(json_number(member(t, "ts"))), now_ms,
                   json_number(member(t, price_member)), json_number(member(t, size_member)),
                   text_is(member(t, "side"), "buy"));
    }
}

}  // namespace

std::string_view channel_of(const json::value& message) {
    return text_of(member(member(message, "arg"), "channel"));
}

std::string_view channel_of(const StreamValue& message) {
    return text_of(member(member(message, "arg"), "channel"));
}

// A message without this exact "action" is taken as an update to the levels already held.
bool is_snapshot(const json::value& message) { return text_is(member(message, "action"), "snapshot"); }

bool is_snapshot(const StreamValue& message) { return text_is(member(message, "action"), "snapshot"); }

void take_trades(BookState& book, const json::value& data, std::string_view price_member,
                 std::string_view size_member, std::int64_t now_ms) {
    take_trades_of(book, data, price_member, size_member, now_ms);
}

void take_trades(BookState& book, const StreamValue& data, std::string_view price_member,
                 std::string_view size_member, std::int64_t now_ms) {
    take_trades_of(book, data, price_member, size_member, now_ms);
}

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto channel = channel_of(message);
    if (channel == "books") {
        // Book data comes as a list, and its first element alone is applied.
        const auto& levels = element(member(message, "data"), 0);
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), is_snapshot(message));
    } else if (channel == "trades") {
        take_trades(book, member(message, "data"), "px", "sz", now_ms);
    }
    // An empty result means there is nothing to send back, whichever channel the message named.
    return std::nullopt;
}

}  // namespace

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

// Both channels go into one subscribe request, so a single connection feeds the levels and the
// trades of the same symbol.
MarketConnector books_and_trades(const ConnectorInputs& in, Endpoint base, std::string_view path) {
    const json::object books{{"channel", "books"}, {"instId", in.symbol}};
    const json::object trades{{"channel", "trades"}, {"instId", in.symbol}};
    const json::object sub{{"op", "subscribe"}, {"args", json::array{books, trades}}};
    return with_ping(connector_url(base, path), {connector_text(sub)}, "ping", 25);
}

MarketConnector market_connector(const ConnectorInputs& in) {
    return books_and_trades(in, Endpoint::OkxPublicStream, "/ws/v5/public");
}

}  // namespace dudovevo::okx
