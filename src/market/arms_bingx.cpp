#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/market_arms.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::market_arms {

namespace {

namespace json = boost::json;

void take_bingx_trade(BookState& book, const json::value& t, std::int64_t now_ms) {
    if (!t.is_object()) return;
    // "m" says the buyer was the maker; only an explicit true makes the taker a seller.
    take_trade(book, saturating_i64(json_number(member(t, "T"))), now_ms, json_number(member(t, "p")),
               json_number(member(t, "q")), !is_true(member(t, "m")));
}

}  // namespace

std::optional<std::string> bingx(std::string_view, const json::value& message, BookState& book,
                                 std::int64_t now_ms) {
    const auto data_type = text_of(member(message, "dataType"));
    const auto& data = member(message, "data");
    if (data_type.find("@depth") != std::string_view::npos) {
        // A "data" that is no object reads as two missing lists, which empties the book.
        apply_book_levels(book, member(data, "bids"), member(data, "asks"), true);
    } else if (data_type.find("@trade") != std::string_view::npos) {
        if (const auto* list = data.if_array()) {
            for (const auto& t : *list) take_bingx_trade(book, t, now_ms);
        } else {
            take_bingx_trade(book, data, now_ms);
        }
    }
    return std::nullopt;
}

}  // namespace dudovevo::market_arms
