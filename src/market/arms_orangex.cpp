/*
 * Feeds OrangeX book and trade messages into a BookState. The channel and its data both sit under
 * "params", and the channel's prefix decides whether the data is read as book levels or as a list
 * of trades.
 */
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

std::optional<std::string> orangex(std::string_view, const json::value& message, BookState& book,
                                   std::int64_t now_ms) {
    const auto& params = member(message, "params");
    const std::string_view channel = text_of(member(params, "channel"));
    const auto& data = member(params, "data");
    // Only the prefix is compared, so whatever follows the dot is accepted without a check against
    // the column's market.
    if (channel.starts_with("book.")) {
        // Book entries are [action, price, size]; a "delete" removes the level whatever size it names.
        const json::value bids = read_delete_pairs(member(data, "bids"));
        const json::value asks = read_delete_pairs(member(data, "asks"));
        // The snapshot mark is read from inside the data, next to the levels, not from the
        // message's outer frame.
        apply_book_levels(book, bids, asks, text_is(member(data, "type"), "snapshot"));
    } else if (channel.starts_with("trades.")) {
        const auto* list = data.if_array();
        if (list == nullptr) return std::nullopt;
        for (const auto& t : *list) {
            if (!t.is_object()) continue;
            take_trade(book, saturating_i64(json_number(member(t, "timestamp"))), now_ms,
                       json_number(member(t, "price")), json_number(member(t, "amount")),
                       text_is(member(t, "direction"), "buy"));
        }
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
