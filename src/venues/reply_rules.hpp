#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "transport/http_client.hpp"

// The pieces the families' reply rules are made of.
namespace dudovevo {

// One reply as the rules see it.
struct Reply {
    int status = 0;
    const std::string& body;
    boost::json::value v;  // null when the body is not JSON

    bool ok_2xx() const { return status >= 200 && status <= 299; }
    bool is_json() const { return !v.is_null(); }
    // What a venue answers on success: an object or an array, never a bare scalar or a page.
    bool is_document() const { return v.is_object() || v.is_array(); }
};

// The reply with its body read as JSON; it refers to `reply`'s body.
Reply read_reply(const HttpResponse& reply);

// Absent, null, a boolean, an array, an object, an empty text, or a number or numeric text equal to 0.
// A non-empty text that is no number is an error code, never zero.
bool is_missing_or_zero(const boost::json::value* v);

namespace reply {

const boost::json::value* member(const boost::json::value* v, std::string_view a);
const boost::json::value* member(const boost::json::value* v, std::string_view a, std::string_view b);
std::string T(const boost::json::value* v);
bool is_string(const boost::json::value* v, std::string_view s);
bool present(const boost::json::value* v);
bool is_integer(const boost::json::value* v, std::int64_t n);
// The first element of "data" when it is a non-empty array.
const boost::json::value* first_data(const boost::json::value& v);
boost::json::value copy_of(const boost::json::value* v);
// The text, then " (HTTP <status line>)".
Error http_error(int status, const std::string& text);
std::string text_field_or(const boost::json::value& v, std::string_view first, std::string_view second);
std::string pair_text(const boost::json::value* code, const boost::json::value* message);

// Success when the member "code" is the text `success_code`: the member "data".
Result<boost::json::value> code_text_rule(const Reply& r, std::string_view success_code);
// Success when the numeric code reads 0 (a missing code counts as 0, a text that is no number does
// not), on a JSON object.
Result<boost::json::value> numeric_code_rule(const Reply& r, std::string_view code, std::string_view payload,
                                             const std::string& failure);
// The rules that look only at the status also need a JSON document, so an HTML page or an empty
// body from a proxy or load balancer is never taken for an accepted order.
Result<boost::json::value> status_rule(const Reply& r, std::string_view code, std::string_view message);

}  // namespace reply

}  // namespace dudovevo
