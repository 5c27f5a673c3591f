/*
 * Applies one JSON message to the book, routing it by the ending of its channel name and then by
 * its event. Matching only the ending lets spot and futures channels share this code; the venue id
 * is needed just for trades, whose fields differ between the two. Every path returns nullopt.
 */
#include <boost/json/value.hpp>
#include <cmath>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace {

namespace json = boost::json;

void take_gate_trade(BookState& book, const json::value& t, bool spot, std::int64_t now_ms) {
    if (!t.is_object()) return;
    const auto time = saturating_i64(json_number(member(t, "create_time_ms")));
    const double price = json_number(member(t, "price"));
    if (spot) {
        take_trade(book, time, now_ms, price, json_number(member(t, "amount")),
                   text_is(member(t, "side"), "buy"));
    } else {
        // Futures sign the size by the taker's side.
        const double size = json_number(member(t, "size"));
        // A size of -5 is taken as a sell of 5 and a size of 5 as a buy of 5, so the sign must be
        // read before fabs drops it.
        take_trade(book, time, now_ms, price, std::fabs(size), size > 0.0);
    }
}

}  // namespace

std::optional<std::string> gate(std::string_view venue_id, const json::value& message, BookState& book,
                                std::int64_t now_ms) {
    const auto channel = text_of(member(message, "channel"));
    const auto& event = member(message, "event");
    if (channel.ends_with(".order_book")) {
        // Both events carry the whole top of the book.
        if (text_is(event, "all") || text_is(event, "update")) {
            const auto& result = member(message, "result");
            apply_book_levels(book, member(result, "bids"), member(result, "asks"), true);
        }
        return std::nullopt;
    }
    if (channel.ends_with(".trades") && text_is(event, "update")) {
        const bool spot = venue_id == "gate_spot";
        const auto& result = member(message, "result");
        // The result may be a list of trades or a single one; both go through the same reader,
        // which ignores anything that is no object.
        if (const auto* list = result.if_array()) {
            for (const auto& t : *list) take_gate_trade(book, t, spot, now_ms);
        } else {
            take_gate_trade(book, result, spot, now_ms);
        }
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
