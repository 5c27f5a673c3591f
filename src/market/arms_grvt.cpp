/*
 * Applies one JSON message to the book, choosing between levels and a trade by its "stream" field;
 * every path returns nullopt.
 */
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

std::optional<std::string> grvt(std::string_view, const json::value& message, BookState& book,
                                std::int64_t now_ms) {
    const auto& stream = member(message, "stream");
    const auto& feed = member(message, "feed");
    if (text_is(stream, "v1.book.s")) {
        apply_book_levels(book, member(feed, "bids"), member(feed, "asks"), true);
    } else if (text_is(stream, "v1.trade")) {
        // The feed is a single trade here, not a list. Dividing its time by 1e6 gives the
        // milliseconds the book works in: 1,500,000,000 becomes 1500.
        if (!feed.is_object()) return std::nullopt;
        // Event times are nanoseconds, usually sent as text.
        take_trade(book, saturating_i64(json_number(member(feed, "event_time")) / 1e6), now_ms,
                   json_number(member(feed, "price")), json_number(member(feed, "size")),
                   is_true(member(feed, "is_taker_buyer")));
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
