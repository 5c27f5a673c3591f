/*
 * Builds the form fields of the create, cancel and close requests and encodes such a list as a
 * multipart/form-data body. The body keeps the order of the list. multipart_body and
 * multipart_content_type must be given the same boundary, or the receiver cannot find the parts.
 */
#include "venues/vornex/orders.hpp"

namespace dudovevo::vornex {

std::string business_type(std::string_view symbol) {
    // Only the last dash counts: "A-B-USDT" gives "USDT", and a symbol ending in "-" gives an
    // empty text.
    const auto dash = symbol.rfind('-');
    return std::string(dash == std::string_view::npos ? symbol : symbol.substr(dash + 1));
}

FormFields create_fields(const CreateOrder& order) {
    // Price, leverage and quantity go out exactly as the caller wrote them, so any rounding must
    // be done before.
    return {
        {"side", order.side},
        {"type", "LIMIT"},
        {"price", order.price_text},
        {"price_type", "INPUT"},
        {"leverage", order.leverage_text},
        {"symbol_id", order.symbol},
        {"client_order_id", order.client_order_id},
        {"time_in_force", "GTC"},
        {"is_all", "0"},
        {"check_risk", "1"},
        {"quantity_base", order.quantity_text},
        {"position_mode", "0"},
        {"business_type", business_type(order.symbol)},
    };
}

FormFields cancel_fields(std::string_view order_id, std::string_view client_order_id) {
    return {
        {"order_id", std::string(order_id)},
        {"client_order_id", std::string(client_order_id)},
        {"type", "LIMIT"},
    };
}

FormFields close_fields(std::string_view client_order_id, std::string_view symbol, bool is_long) {
    return {
        {"client_order_id", std::string(client_order_id)},
        {"symbol_id", std::string(symbol)},
        {"is_long", is_long ? "1" : "0"},
        {"is_auto_retry", "1"},
        {"position_mode", "0"},
    };
}

// Names and values are copied in as they are, so the boundary must not occur in any of them.
std::string multipart_body(const FormFields& fields, std::string_view boundary) {
    std::string out;
    for (const auto& [name, value] : fields) {
        out += "--";
        out += boundary;
        out += "\r\nContent-Disposition: form-data; name=\"";
        out += name;
        out += "\"\r\n\r\n";
        out += value;
        out += "\r\n";
    }
    // The last delimiter carries two more dashes: boundary "X" opens each part with "--X" and ends
    // the body with "--X--".
    out += "--";
    out += boundary;
    out += "--\r\n";
    return out;
}

std::string multipart_content_type(std::string_view boundary) {
    return "multipart/form-data; boundary=" + std::string(boundary);
}

}  // namespace dudovevo::vornex
