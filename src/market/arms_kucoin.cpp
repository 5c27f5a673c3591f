/*
 * Applies one JSON message to the book, finding its kind by text inside the topic, so the same
 * code serves spot and futures; every path returns nullopt.
 */
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

std::optional<std::string> kucoin(std::string_view, const json::value& message, BookState& book,
                                  std::int64_t now_ms) {
    const auto topic = text_of(member(message, "topic"));
    const auto& data = member(message, "data");
    const auto has = [&](std::string_view part) { return topic.find(part) != std::string_view::npos; };
    if (has("level2Depth50")) {
        apply_book_levels(book, member(data, "bids"), member(data, "asks"), true);
    } else if (has("execution") || has("/market/match")) {
        if (!data.is_object()) return std::nullopt;
        // Futures stamp "ts", spot "time"; both in nanoseconds.
        const auto& ts = member(data, "ts");
        // "ts" wins whenever it is not null, and "time" is read only in its place. The division by
        // 1e6 below turns 2,000,000,000 nanoseconds into 2000 milliseconds.
        const auto& stamp = ts.is_null() ? member(data, "time") : ts;
        take_trade(book, saturating_i64(json_number(stamp) / 1e6), now_ms, json_number(member(data, "price")),
                   json_number(member(data, "size")), text_is(member(data, "side"), "buy"));
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
