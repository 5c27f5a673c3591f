#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dudovevo::vornex {

// Text fields of a form, in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::string_view kCreatePath = "/capi/v1/futures/order/create";
inline constexpr std::string_view kCancelPath = "/capi/v1/futures/order/cancel";
inline constexpr std::string_view kClosePath = "/capi/v1/futures/order/close_promptly";

struct CreateOrder {
    std::string side;  // "BUY_OPEN", "SELL_OPEN", "BUY_CLOSE" or "SELL_CLOSE"
    std::string price_text;
    std::string leverage_text;
    std::string symbol;
    std::string client_order_id;
    std::string quantity_text;
};

// The text after the last "-" of the symbol, the whole symbol when it has none.
std::string business_type(std::string_view symbol);

FormFields create_fields(const CreateOrder& order);
FormFields cancel_fields(std::string_view order_id, std::string_view client_order_id);
FormFields close_fields(std::string_view client_order_id, std::string_view symbol, bool is_long);

// A multipart/form-data body of the fields, each part separated by the boundary.
std::string multipart_body(const FormFields& fields, std::string_view boundary);

// The Content-Type value that goes with a body of that boundary.
std::string multipart_content_type(std::string_view boundary);

}  // namespace dudovevo::vornex
