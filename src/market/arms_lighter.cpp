#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace json = boost::json;

namespace {

// Stamps past this are microseconds: milliseconds will not reach it for a few hundred years.
constexpr std::int64_t kMicrosecondsFrom = 10'000'000'000'000;

}  // namespace

std::optional<std::string> lighter(std::string_view, const json::value& message, BookState& book,
                                   std::int64_t now_ms) {
    // Types are "subscribed/<channel>" for the first message of a channel, then "update/<channel>".
    const std::string_view type = text_of(member(message, "type"));
    if (type.ends_with("order_book")) {
        const auto& levels = member(message, "order_book");
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"),
                          type.starts_with("subscribed"));
    } else if (type.ends_with("trade")) {
        const auto* list = member(message, "trades").if_array();
        if (list == nullptr) return std::nullopt;
        for (const auto& t : *list) {
            if (!t.is_object()) continue;
            std::int64_t time = saturating_i64(json_number(member(t, "timestamp")));
            if (time > kMicrosecondsFrom) time /= 1000;
            // The maker sat on the ask, so the taker bought.
            take_trade(book, time, now_ms, json_number(member(t, "price")), json_number(member(t, "size")),
                       is_true(member(t, "is_maker_ask")));
        }
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
