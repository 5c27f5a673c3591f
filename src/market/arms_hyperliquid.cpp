#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

std::optional<std::string> hyperliquid(std::string_view, const json::value& message, BookState& book,
                                       std::int64_t now_ms) {
    const auto& channel = member(message, "channel");
    const auto& data = member(message, "data");
    if (text_is(channel, "l2Book")) {
        // "levels" is [bids, asks], each a list of {"px", "sz", "n"}.
        const auto& levels = member(data, "levels");
        apply_book_levels(book, element(levels, 0), element(levels, 1), true);
    } else if (text_is(channel, "trades")) {
        const auto* list = data.if_array();
        if (list == nullptr) return std::nullopt;
        for (const auto& t : *list) {
            if (!t.is_object()) continue;
            // "B" is a taker buy (bid side aggressed), "A" a sell.
            take_trade(book, saturating_i64(json_number(member(t, "time"))), now_ms,
                       json_number(member(t, "px")), json_number(member(t, "sz")),
                       text_is(member(t, "side"), "B"));
        }
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
