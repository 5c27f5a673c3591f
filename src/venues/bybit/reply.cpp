/*
 * Unwraps the venue's reply envelope into either its payload or an error. An integer retCode
 * decides the outcome whatever the HTTP status is; the status is used when the body is not a JSON
 * object or has no such code.
 */
#include "venues/bybit/reply.hpp"

#include <string>

#include "core/json.hpp"
#include "venues/reply_text.hpp"

namespace dudovevo::bybit {

namespace json = boost::json;

namespace {

constexpr std::size_t kErrorChars = 200;

}  // namespace

Result<json::value> reply_result(int status, std::string_view body) {
    const auto parsed = parse_json(body);
    if (parsed && parsed->is_object()) {
        const json::object& reply = parsed->as_object();
        const auto* code = reply.if_contains("retCode");
        // A retCode sent as text, such as "0", is not an int64 and so takes the HTTP error path.
        if (code != nullptr && code->is_int64()) {
            if (code->as_int64() == 0) {
                const auto* result = reply.if_contains("result");
                // A success without a result becomes JSON null, so callers must accept null.
                return result != nullptr ? *result : json::value(nullptr);
            }
            const auto* message = reply.if_contains("retMsg");
            const std::string text = message != nullptr && message->is_string()
                                         ? std::string(message->as_string())
                                         : std::string();
            return Error{std::to_string(code->as_int64()) + ": " + text};
        }
    }
    return Error{http_error_text(status, body, kErrorChars)};
}

}  // namespace dudovevo::bybit
