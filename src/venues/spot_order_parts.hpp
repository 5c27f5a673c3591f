#pragma once

#include <boost/json/value.hpp>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/order_values.hpp"

namespace dudovevo {

// Every text that goes into a query or a form passes plain_value; the first that does not is the error.
inline Result<void> plain_query_values(std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) {
        auto plain = plain_value(text);
        if (!plain) return plain.error();
    }
    return {};
}

// What a list of resting orders reads when the rows are not where the venue keeps them: the refresh
// then keeps the connection's rows instead of wiping them.
inline constexpr std::string_view kUnclearOrdersReply = "непонятный ответ";

// The rows at `rows` through `read` (a row it gives none for is left out), in the reply's order. A
// JSON null means no orders; a missing member or any other value is an error.
template <class Read>
Result<std::vector<OrderRow>> read_resting_rows(const boost::json::value* rows, Read read) {
    std::vector<OrderRow> out;
    if (rows != nullptr && rows->is_null()) return out;
    if (rows == nullptr || !rows->is_array()) return Error{std::string(kUnclearOrdersReply)};
    for (const boost::json::value& row : rows->get_array()) {
        std::optional<OrderRow> kept = read(row);
        if (kept) out.push_back(std::move(*kept));
    }
    return out;
}

}  // namespace dudovevo
