/*
 * Prepares the public stream's subscriptions and feeds its messages into the book state. One
 * template reads both parsed forms of a message, so the two public overloads cannot drift apart. A
 * message is tried as a book update first and as a list of trades second; anything else is
 * ignored. No path returns a text, since all results go into the book.
 */
#include "venues/phemex/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::phemex {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    if (!is_object(message)) return std::nullopt;
    if (const auto levels = find_member(message, "orderbook_p")) {
        // Only the type "snapshot" sets the last argument; any other type, or none, passes false.
        apply_book_levels(book, member(*levels, "bids"), member(*levels, "asks"),
                          text_is(member(message, "type"), "snapshot"));
        return std::nullopt;
    }
    const auto& list = member(message, "trades_p");
    if (!is_array(list)) return std::nullopt;
    for (const auto& t : items(list)) {
        // Each trade is [time ns, side, price, size].
        if (!is_array(t)) continue;
        // Nanoseconds divided by 1e6 give milliseconds: 1700000000000000000 becomes 1700000000000.
        take_trade(book, saturating_i64(json_number(element(t, 0)) / 1e6), now_ms, json_number(element(t, 2)),
                   json_number(element(t, 3)), text_is(element(t, 1), "Buy"));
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
    const json::object book{
        {"id", 1}, {"method", "orderbook_p.subscribe"}, {"params", json::array{in.symbol}}};
    const json::object trade{{"id", 2}, {"method", "trade_p.subscribe"}, {"params", json::array{in.symbol}}};
    // The ping uses id 0, apart from the subscriptions' 1 and 2.
    const json::object ping{{"id", 0}, {"method", "server.ping"}, {"params", json::array{}}};
    return with_ping(endpoint(Endpoint::PhemexStream), {connector_text(book), connector_text(trade)},
                     connector_text(ping), 25);
}

}  // namespace dudovevo::phemex
