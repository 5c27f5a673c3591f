/*
 * Reads one JSON message, tells book from trades by how its topic begins, and passes the fields on
 * to the shared book; every path returns nullopt.
 */
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

std::optional<std::string> apex(std::string_view, const json::value& message, BookState& book,
                                std::int64_t now_ms) {
    // Topics carry the depth and symbol after the kind: "orderBook200.H.BTCUSDT", "recentlyTrade.H.BTCUSDT".
    const std::string_view topic = text_of(member(message, "topic"));
    const auto& data = member(message, "data");
    if (topic.starts_with("orderBook")) {
        // Only the type "snapshot" passes true here; any other type, or none, passes false and is
        // applied as a change to the existing levels.
        apply_book_levels(book, member(data, "b"), member(data, "a"),
                          text_is(member(message, "type"), "snapshot"));
    } else if (topic.starts_with("recentlyTrade")) {
        const auto* list = data.if_array();
        if (list == nullptr) return std::nullopt;
        for (const auto& t : *list) {
            // An entry that is no object is skipped without losing the trades after it. Any side
            // other than "Buy" counts as a sell.
            if (!t.is_object()) continue;
            take_trade(book, saturating_i64(json_number(member(t, "T"))), now_ms, json_number(member(t, "p")),
                       json_number(member(t, "v")), text_is(member(t, "S"), "Buy"));
        }
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
