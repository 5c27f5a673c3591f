/*
 * Reads Bybit's linear open orders and positions page by page, and words the result of the key
 * check. Both page readers share read_page, which walks the "list" array, lets a row reader keep
 * or drop each element and carries the cursor along. page_query then puts that cursor into the
 * next request.
 */
#include "venues/bybit/account.hpp"

#include "core/decimal_format.hpp"
#include "core/json.hpp"

namespace dudovevo::bybit {

namespace json = boost::json;

namespace {

// A non-zero positionIdx marks one side of a hedged pair; 0 is one-way mode. A missing or
// non-integer index counts as one-way.
bool two_sided(const json::value& position) {
    const json::value* idx = json_member(position, "positionIdx");
    if (idx == nullptr) return false;
    if (idx->is_int64()) return idx->as_int64() != 0;
    // Boost.JSON holds an integer as signed or unsigned, so both kinds are tested.
    if (idx->is_uint64()) return idx->as_uint64() != 0;
    return false;
}

// Numbers are accepted only as JSON strings; a bare JSON number gives nullopt just like a missing
// key.
std::optional<double> text_decimal(const json::value& element, std::string_view key) {
    const json::value* v = json_member(element, key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return parse_decimal(v->as_string());
}

std::string string_member(const json::value& element, std::string_view key) {
    const json::value* v = json_member(element, key);
    return v != nullptr && v->is_string() ? std::string(v->as_string()) : std::string();
}

bool is_text(const json::value& element, std::string_view key, std::string_view text) {
    const json::value* v = json_member(element, key);
    return v != nullptr && v->is_string() && v->as_string() == text;
}

template <class Row, class Read>
Result<Page<Row>> read_page(const json::value& result, Read read) {
    const json::value* list = json_member(result, "list");
    if (list == nullptr || !list->is_array()) return Error{"unexpected reply"};
    Page<Row> page;
    for (const json::value& element : list->as_array()) {
        // Elements the reader declines are skipped, so a page may hold fewer rows than the list,
        // or none, and still carry a cursor to follow.
        if (auto row = read(element)) page.rows.push_back(std::move(*row));
    }
    page.next_cursor = string_member(result, "nextPageCursor");
    return page;
}

}  // namespace

std::string page_query(std::string_view first_query, std::string_view cursor) {
    std::string query(first_query);
    // An empty cursor leaves the query as it was. Otherwise "limit=50" with cursor "abc" becomes
    // "limit=50&cursor=abc"; the cursor is not escaped here.
    if (!cursor.empty()) query.append("&cursor=").append(cursor);
    return query;
}

std::optional<OrderRow> read_bybit_linear_open_order(const json::value& element,
                                                     std::uint32_t connection_id) {
    if (!is_text(element, "orderType", "Limit")) return std::nullopt;
    // What is still resting: qty "5" with cumExecQty "2" leaves 3. A part that cannot be read
    // counts as 0.
    const double remaining =
        text_decimal(element, "qty").value_or(0.0) - text_decimal(element, "cumExecQty").value_or(0.0);
    return new_order_row(connection_id, string_member(element, "orderId"), string_member(element, "symbol"),
                         is_text(element, "side", "Buy"), text_decimal(element, "price").value_or(0.0),
                         remaining);
}

std::optional<PositionRow> read_bybit_position(const json::value& element, std::uint32_t connection_id) {
    const std::optional<double> size = text_decimal(element, "size");
    // A flat position is dropped, and so is one whose size cannot be read, rather than being shown
    // as 0.
    if (!size || *size == 0.0) return std::nullopt;
    const json::value* avg = json_member(element, "avgPrice");
    // The choice depends on avgPrice being a string, not on its parsing: an unparsable avgPrice
    // gives 0 and entryPrice is not tried.
    const double entry = avg != nullptr && avg->is_string()
                             ? parse_decimal(avg->as_string()).value_or(0.0)
                             : text_decimal(element, "entryPrice").value_or(0.0);
    // The whole position can be closed, so size and close_size start equal. Direction comes from
    // "side" alone.
    return PositionRow{
        .symbol = string_member(element, "symbol"),
        .leverage = string_member(element, "leverage"),
        .size = *size,
        .close_size = *size,
        .entry_price = entry,
        .liquidation_price = text_decimal(element, "liqPrice").value_or(0.0),
        .connection_id = connection_id,
        .is_long = is_text(element, "side", "Buy"),
    };
}

Result<Page<OrderRow>> read_open_order_page(const json::value& result, std::uint32_t connection_id) {
    return read_page<OrderRow>(result, [&](const json::value& element) {
        return read_bybit_linear_open_order(element, connection_id);
    });
}

Result<Page<PositionRow>> read_position_page(const json::value& result, std::uint32_t connection_id) {
    return read_page<PositionRow>(
        result, [&](const json::value& element) { return read_bybit_position(element, connection_id); });
}

std::string position_list_text(const json::value& result) {
    const json::value* list = json_member(result, "list");
    if (list != nullptr && list->is_array()) {
        for (const json::value& position : list->as_array()) {
            // One position with a non-zero index settles the answer, so the loop stops at the
            // first. Elements that are not objects are passed over.
            if (position.is_object() && two_sided(position)) {
                return "Bybit: включён хедж-режим — переключи на односторонний (Деривативы → Настройки → "
                       "Режим позиции), иначе ордера будут отклонены";
            }
        }
    }
    // Also reached with an empty or missing list, so this text confirms the keys but does not
    // prove one-way mode.
    return "Bybit: ключи приняты";
}

}  // namespace dudovevo::bybit
