/*
 * Applies one JSON message to the book, choosing between book levels and trades by its "ch" field;
 * other channels change nothing, and every path returns nullopt.
 */
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

std::optional<std::string> bitunix(std::string_view, const json::value& message, BookState& book,
                                   std::int64_t now_ms) {
    const auto& ch = member(message, "ch");
    const auto& data = member(message, "data");
    if (text_is(ch, "depth_book15")) {
        // The flag is a constant true, so each depth message replaces the book instead of amending
        // it.
        apply_book_levels(book, member(data, "b"), member(data, "a"), true);
    } else if (text_is(ch, "trade")) {
        const auto* list = data.if_array();
        if (list == nullptr) return std::nullopt;
        for (const auto& t : *list) {
            // One malformed entry is passed over and the rest of the list is still taken.
            if (!t.is_object()) continue;
            // The trade's "t" is an ISO text; the receive time serves instead.
            take_trade(book, std::nullopt, now_ms, json_number(member(t, "p")), json_number(member(t, "v")),
                       text_is(member(t, "s"), "buy"));
        }
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
