/*
 * Decides whether an order answer leaves an order to keep track of, and reads a position's signed
 * amount. Both accept missing or oddly typed members.
 */
#include "venues/binance/answers.hpp"

#include "core/decimal_format.hpp"
#include "core/json.hpp"

namespace dudovevo::binance {

std::optional<std::string> keep_open_order_id(std::optional<std::string> id,
                                              const boost::json::value& answer) {
    // An empty id counts as none, whatever the status says.
    if (!id || id->empty()) return std::nullopt;
    const auto* status = json_member(answer, "status");
    const auto* text = status != nullptr ? status->if_string() : nullptr;
    if (text == nullptr || (*text != "NEW" && *text != "PARTIALLY_FILLED")) return std::nullopt;
    return id;
}

double read_position_amt(const boost::json::value* position) {
    const auto* amount = json_member(position, "positionAmt");
    if (amount == nullptr) return 0.0;
    // to_number also converts JSON integers, where as_double would throw for a 3.
    if (amount->is_number()) return amount->to_number<double>();
    if (const auto* text = amount->if_string()) return parse_decimal(*text).value_or(0.0);
    return 0.0;
}

}  // namespace dudovevo::binance
