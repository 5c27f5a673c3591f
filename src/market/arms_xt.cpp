/*
 * Feeds XT depth and trade messages into a BookState, with the topic choosing the path. The venue
 * id matters only for trades, where spot names the size and the side differently from the other
 * markets.
 */
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

std::optional<std::string> xt(std::string_view venue_id, const json::value& message, BookState& book,
                              std::int64_t now_ms) {
    const auto& topic = member(message, "topic");
    const auto& data = member(message, "data");
    if (text_is(topic, "depth")) {
        // Each depth message is applied as a snapshot; here "b" and "a" are the two sides of the
        // book, unlike in trades below.
        apply_book_levels(book, member(data, "b"), member(data, "a"), true);
    } else if (text_is(topic, "trade")) {
        if (!data.is_object()) return std::nullopt;
        const auto time = saturating_i64(json_number(member(data, "t")));
        const double price = json_number(member(data, "p"));
        // Any id other than "xt_spot" takes the second branch, where "a" is the size.
        if (venue_id == "xt_spot") {
            // Spot's "b" says the buyer was the maker.
            take_trade(book, time, now_ms, price, json_number(member(data, "q")),
                       !is_true(member(data, "b")));
        } else {
            take_trade(book, time, now_ms, price, json_number(member(data, "a")),
                       text_is(member(data, "m"), "BID"));
        }
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
