/*
 * Feeds Phemex book and trade messages into a BookState. No channel name is read: the member that
 * is present, "orderbook_p" or "trades_p", tells the kind of message.
 */
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

std::optional<std::string> phemex(std::string_view, const json::value& message, BookState& book,
                                  std::int64_t now_ms) {
    const auto* obj = message.if_object();
    if (obj == nullptr) return std::nullopt;
    // A book message returns here, so trades in the same message would not be read.
    if (const auto* levels = obj->if_contains("orderbook_p")) {
        apply_book_levels(book, member(*levels, "bids"), member(*levels, "asks"),
                          text_is(member(message, "type"), "snapshot"));
        return std::nullopt;
    }
    const auto* list = member(message, "trades_p").if_array();
    if (list == nullptr) return std::nullopt;
    for (const auto& t : *list) {
        // Each trade is [time ns, side, price, size].
        if (!t.is_array()) continue;
        // Nanoseconds become milliseconds: 1700000000123456789 / 1e6 gives about
        // 1700000000123.457, hence the millisecond 1700000000123.
        take_trade(book, saturating_i64(json_number(element(t, 0)) / 1e6), now_ms, json_number(element(t, 2)),
                   json_number(element(t, 3)), text_is(element(t, 1), "Buy"));
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
