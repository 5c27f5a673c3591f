/*
 * Turns one element of Bybit's position list into a position row. The small helpers build on
 * string_member, so a missing key and a value of the wrong type are treated alike.
 */
#include "venues/bybit/answers.hpp"

#include <string>

#include "core/decimal_format.hpp"
#include "core/json.hpp"

namespace dudovevo::bybit {

namespace {

// The member's text when it is a string.
const boost::json::string* string_member(const boost::json::value& item, std::string_view key) {
    // The pointer refers into item and is valid only while item lives unchanged.
    const auto* v = json_member(item, key);
    return v != nullptr ? v->if_string() : nullptr;
}

// Gives nullopt both when there is no text and when the text does not parse; callers choose the
// default.
std::optional<double> parsed_member(const boost::json::value& item, std::string_view key) {
    const auto* text = string_member(item, key);
    if (text == nullptr) return std::nullopt;
    return parse_decimal(*text);
}

std::string text_member(const boost::json::value& item, std::string_view key) {
    const auto* text = string_member(item, key);
    return text != nullptr ? std::string(*text) : std::string();
}

}  // namespace

std::optional<PositionRow> read_bybit_position(const boost::json::value& item, std::uint32_t connection_id) {
    const auto size = parsed_member(item, "size");
    // Without a usable, non-zero size there is no position to show.
    if (!size || *size == 0) return std::nullopt;
    PositionRow row;
    row.symbol = text_member(item, "symbol");
    row.leverage = text_member(item, "leverage");
    row.size = *size;
    row.close_size = *size;
    // The average price is the newer name; "entryPrice" only stands in when it is missing.
    const std::optional<double> entry = string_member(item, "avgPrice") != nullptr
                                            ? parsed_member(item, "avgPrice")
                                            : parsed_member(item, "entryPrice");
    row.entry_price = entry.value_or(0.0);
    // An absent or unreadable liquidation price is stored as 0.
    row.liquidation_price = parsed_member(item, "liqPrice").value_or(0.0);
    row.connection_id = connection_id;
    // Only the exact text "Buy" makes a long; anything else, a missing side included, reads as
    // short.
    row.is_long = text_member(item, "side") == "Buy";
    return row;
}

}  // namespace dudovevo::bybit
