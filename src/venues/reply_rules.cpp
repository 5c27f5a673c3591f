/*
 * Decides whether a venue's reply means success and extracts its payload or builds an error.
 * `read_reply` parses the body once into a `Reply`; the rules then look up members through
 * null-tolerant helpers, so a missing member needs no separate check. Each rule returns a copied
 * value or an error carrying the HTTP status.
 */
#include "venues/reply_rules.hpp"

#include <optional>
#include <utility>

#include "core/decimal_format.hpp"
#include "core/json.hpp"
#include "venues/reply_text.hpp"

namespace dudovevo {

namespace json = boost::json;

// The result keeps a reference to the response's body, so the response must outlive it. A body
// that fails to parse becomes JSON null, which `is_document` rejects.
Reply read_reply(const HttpResponse& reply) {
    auto parsed = parse_json(reply.body);
    return Reply{reply.status, reply.body, parsed ? std::move(*parsed) : json::value()};
}

// Tells "no error code" from a real one: 0, "0" and "" give true, while 1, "1" and "abc" give
// false.
bool is_missing_or_zero(const json::value* v) {
    if (v == nullptr) return true;
    if (v->is_number()) return json_number(v) == 0;
    if (v->is_string()) {
        // A text code that is no number ("abc") names an error; only an empty text counts as none.
        const std::string_view code = v->get_string();
        if (code.empty()) return true;
        const std::optional<double> number = parse_decimal(code);
        return number && *number == 0;
    }
    return true;
}

namespace reply {

const json::value* member(const json::value* v, std::string_view a) { return json_member(v, a); }
const json::value* member(const json::value* v, std::string_view a, std::string_view b) {
    return json_member(json_member(v, a), b);
}

std::string T(const json::value* v) { return json_text(v); }

bool is_string(const json::value* v, std::string_view s) {
    return v != nullptr && v->is_string() && v->get_string() == s;
}
bool present(const json::value* v) { return v != nullptr && !v->is_null(); }
// Compares within the stored integer kind; a double such as 0.0 never matches. The `n >= 0` test
// keeps -1 from being cast to a huge unsigned value and matching it.
bool is_integer(const json::value* v, std::int64_t n) {
    if (v == nullptr) return false;
    if (v->is_int64()) return v->get_int64() == n;
    if (v->is_uint64()) return n >= 0 && v->get_uint64() == static_cast<std::uint64_t>(n);
    return false;
}

// The pointer refers into `v` and is valid only while `v` lives unchanged.
const json::value* first_data(const json::value& v) {
    const auto* data = json_member(v, "data");
    if (data == nullptr || !data->is_array() || data->get_array().empty()) return nullptr;
    return &data->get_array().front();
}

// An absent member becomes JSON null, so a rule can succeed with a null payload.
json::value copy_of(const json::value* v) { return v != nullptr ? *v : json::value(); }

Error http_error(int status, const std::string& text) {
    return Error{text + " (HTTP " + status_line_text(status) + ")"};
}

// Falls back to `second` only when `first` is absent or null; an empty text in `first` still wins.
std::string text_field_or(const json::value& v, std::string_view first, std::string_view second) {
    const auto* a = json_member(v, first);
    if (present(a)) return json_text(a);
    return json_text(json_member(v, second));
}

std::string pair_text(const json::value* code, const json::value* message) {
    return T(code) + ": " + T(message);
}

// The body's code alone decides; the HTTP status only enters the error text. The code must be a
// JSON string, so a numeric 0 does not match "0".
Result<json::value> code_text_rule(const Reply& r, std::string_view success_code) {
    if (is_string(member(&r.v, "code"), success_code)) return copy_of(member(&r.v, "data"));
    return http_error(r.status, pair_text(member(&r.v, "code"), member(&r.v, "msg")));
}

Result<json::value> numeric_code_rule(const Reply& r, std::string_view code, std::string_view payload,
                                      const std::string& failure) {
    // The object test comes first because a missing code counts as zero, and without it an HTML
    // page would pass as success.
    if (r.v.is_object() && is_missing_or_zero(member(&r.v, code))) return copy_of(member(&r.v, payload));
    return http_error(r.status, failure);
}

Result<json::value> status_rule(const Reply& r, std::string_view code, std::string_view message) {
    if (r.ok_2xx() && r.is_document()) return r.v;
    return http_error(r.status, pair_text(member(&r.v, code), member(&r.v, message)));
}

}  // namespace reply

}  // namespace dudovevo
