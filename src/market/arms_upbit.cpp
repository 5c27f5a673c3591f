/*
 * Feeds Upbit messages into a BookState, choosing by "type" between a whole order book and a
 * single trade whose fields lie directly in the message.
 */
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

std::optional<std::string> upbit(std::string_view, const json::value& message, BookState& book,
                                 std::int64_t now_ms) {
    const auto& type = member(message, "type");
    if (text_is(type, "orderbook")) {
        // Each unit carries one bid and one ask price; the units together are the whole book.
        const auto& units = member(message, "orderbook_units");
        // `list` is a reference, so the empty array needs a name that outlives it; with both
        // choices const values, the units are not copied.
        const json::value none = json::array{};
        const auto& list = units.is_array() ? units : none;
        const json::value bids = read_best_bid(list);
        const json::value asks = read_best_ask(list);
        // Always applied as a snapshot, since no message is treated as a diff.
        apply_book_levels(book, bids, asks, true);
    } else if (text_is(type, "trade")) {
        // The last argument is whether the taker bought, which "BID" stands for here.
        take_trade(book, saturating_i64(json_number(member(message, "trade_timestamp"))), now_ms,
                   json_number(member(message, "trade_price")), json_number(member(message, "trade_volume")),
                   text_is(member(message, "ask_bid"), "BID"));
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
