/*
 * Applies Lighter's public stream messages to a BookState and builds the connector that subscribes
 * to one market's book and trades. Both market_message overloads run the same template, so parsed
 * JSON and StreamValue follow the same rules. The connector names its channels by market id, so
 * the lookups must be filled before it is built.
 */
#include "venues/lighter/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::lighter {

namespace json = boost::json;

namespace {

// Stamps past this are microseconds: milliseconds will not reach it for a few hundred years.
constexpr std::int64_t kMicrosecondsFrom = 10'000'000'000'000;

}  // namespace

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    // Types are "subscribed/<channel>" for the first message of a channel, then "update/<channel>".
    const std::string_view type = text_of(member(message, "type"));
    if (type.ends_with("order_book")) {
        const auto& levels = member(message, "order_book");
        // The last argument separates the channel's first message from what follows: true for
        // "subscribed/order_book", false for "update/order_book".
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"),
                          type.starts_with("subscribed"));
    } else if (type.ends_with("trade")) {
        const auto& list = member(message, "trades");
        if (!is_array(list)) return std::nullopt;
        for (const auto& t : items(list)) {
            if (!is_object(t)) continue;
            std::int64_t time = saturating_i64(json_number(member(t, "timestamp")));
            // A stamp of 1'700'000'000'000'000 becomes 1'700'000'000'000; one that is already in
            // milliseconds lies below the limit and stays as it is.
            if (time > kMicrosecondsFrom) time /= 1000;
            // The maker sat on the ask, so the taker bought.
            take_trade(book, time, now_ms, json_number(member(t, "price")), json_number(member(t, "size")),
                       is_true(member(t, "is_maker_ask")));
        }
    }
    // No message gets an answer, and a type that matches neither branch leaves the book untouched.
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
    // The symbol plays no part here: market id 5 gives the channels "order_book/5" and "trade/5".
    const std::string id = std::to_string(in.lookups.lighter_market_id);
    const json::object book{{"channel", "order_book/" + id}, {"type", "subscribe"}};
    const json::object trade{{"channel", "trade/" + id}, {"type", "subscribe"}};
    return without_ping(connector_url(Endpoint::LighterStream, "/stream"),
                        {connector_text(book), connector_text(trade)});
}

}  // namespace dudovevo::lighter
