/*
 * Subscribes to the order book and trades of one symbol and applies the arriving messages to a
 * BookState. The connector functions build the stream address and the subscription texts; the
 * message functions then read the channel or feed name of each message and either change the book
 * or record a trade. Spot and futures use different message shapes, so each has its own reader.
 * Messages of other kinds, such as heartbeats and subscription answers, change nothing.
 */
#include "venues/kraken/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::kraken {

namespace json = boost::json;

namespace {

// Written as a template so that the parsed JSON value and the StreamValue go through the same
// rules; a change here reaches both overloads. Each path returns nullopt, so the effect of a
// message is seen only in the book.
template <class V>
std::optional<std::string> read_spot_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto& channel = member(message, "channel");
    const auto& data = member(message, "data");
    if (text_is(channel, "book")) {
        // Only the first element of data is read. The flag tells a full snapshot from a change to
        // the levels already held; mixing them up would leave stale levels or lose good ones.
        const auto& levels = element(data, 0);
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"),
                          text_is(member(message, "type"), "snapshot"));
    } else if (text_is(channel, "trade")) {
        const auto& list = data;
        if (!is_array(list)) return std::nullopt;
        for (const auto& t : items(list)) {
            // A malformed entry is skipped alone, and the other trades of the same message still
            // count.
            if (!is_object(t)) continue;
            // The stamp is an RFC 3339 text; the receive time stands in for it.
            take_trade(book, std::nullopt, now_ms, json_number(member(t, "price")),
                       json_number(member(t, "qty")), text_is(member(t, "side"), "buy"));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> spot_market_message(const json::value& message, BookState& book,
                                               std::int64_t now_ms) {
    return read_spot_market_message(message, book, now_ms);
}

std::optional<std::string> spot_market_message(const StreamValue& message, BookState& book,
                                               std::int64_t now_ms) {
    return read_spot_market_message(message, book, now_ms);
}

namespace {

template <class V>
std::optional<std::string> read_perp_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto& feed = member(message, "feed");
    if (text_is(feed, "book_snapshot")) {
        apply_book_levels(book, member(message, "bids"), member(message, "asks"), true);
    } else if (text_is(feed, "book")) {
        // Each delta is one level of one side; qty 0 removes it.
        std::vector<BookLevel>& level = book.scratch.bids;
        // The scratch vector lives in the book and is reused between messages, so levels left by
        // an earlier one must go first. If the price or quantity gives no level, it stays empty
        // and the update below has nothing to apply.
        level.clear();
        if (auto l = level_of(json_number(member(message, "price")), json_number(member(message, "qty")))) {
            level.push_back(*l);
        }
        // A side of "buy" changes the bids, and other values change the asks.
        update_book_side(text_is(member(message, "side"), "buy") ? book.bids : book.asks, level);
    } else if (text_is(feed, "trade")) {
        // The futures stamp is a number, so it is passed on next to the receive time, unlike on
        // spot. The conversion saturates because casting an out-of-range double to an integer is
        // undefined in C++.
        take_trade(book, saturating_i64(json_number(member(message, "time"))), now_ms,
                   json_number(member(message, "price")), json_number(member(message, "qty")),
                   text_is(member(message, "side"), "buy"));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> perp_market_message(const json::value& message, BookState& book,
                                               std::int64_t now_ms) {
    return read_perp_market_message(message, book, now_ms);
}

std::optional<std::string> perp_market_message(const StreamValue& message, BookState& book,
                                               std::int64_t now_ms) {
    return read_perp_market_message(message, book, now_ms);
}

// The v2 stream takes one subscribe message per channel, with the symbol as an array inside
// params. The ping is a JSON text of its own.
MarketConnector spot_market_connector(const ConnectorInputs& in) {
    const json::object book{
        {"method", "subscribe"},
        {"params", json::object{{"channel", "book"}, {"depth", 100}, {"symbol", json::array{in.symbol}}}}};
    const json::object trade{
        {"method", "subscribe"},
        {"params", json::object{{"channel", "trade"}, {"symbol", json::array{in.symbol}}}}};
    return with_ping(connector_url(Endpoint::KrakenSpotStream, "/v2"),
                     {connector_text(book), connector_text(trade)},
                     connector_text(json::object{{"method", "ping"}}), 30);
}

// The futures protocol puts the feed name and product ids at the top level of the message. No ping
// is set up here; the heartbeat feed is subscribed to instead, and it names no product.
MarketConnector perp_market_connector(const ConnectorInputs& in) {
    const json::object book{
        {"event", "subscribe"}, {"feed", "book"}, {"product_ids", json::array{in.symbol}}};
    const json::object trade{
        {"event", "subscribe"}, {"feed", "trade"}, {"product_ids", json::array{in.symbol}}};
    const json::object heartbeat{{"event", "subscribe"}, {"feed", "heartbeat"}};
    return without_ping(connector_url(Endpoint::KrakenFuturesStream, "/ws/v1"),
                        {connector_text(book), connector_text(trade), connector_text(heartbeat)});
}

}  // namespace dudovevo::kraken
