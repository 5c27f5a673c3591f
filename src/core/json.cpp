#include "core/json.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/stream_parser.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "core/json_sorted_members.hpp"

namespace dudovevo {

namespace json = boost::json;

double json_number_text(std::string_view s) {
    // from_chars knows only the minus sign; "+-1" must still fail.
    if (s.starts_with('+') && !s.substr(1).starts_with('-')) s.remove_prefix(1);
    const char* end = s.data() + s.size();
    double out = 0.0;
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // The whole text must be the number; "1e999" overflows to an error, not to infinity.
    if (s.empty() || ec != std::errc() || ptr != end) return 0.0;
    // from_chars reads "nan" and "inf": none is a price.
    return std::isfinite(out) ? out : 0.0;
}

double json_number(const json::value* v) {
    if (v == nullptr) return 0.0;
    double out = 0.0;
    switch (v->kind()) {
        case json::kind::double_: out = v->get_double(); break;
        case json::kind::int64: out = static_cast<double>(v->get_int64()); break;
        case json::kind::uint64: out = static_cast<double>(v->get_uint64()); break;
        case json::kind::string: return json_number_text(v->get_string());
        case json::kind::null:
        case json::kind::bool_:
        case json::kind::array:
        case json::kind::object: return 0.0;
    }
    // The parser turns 1e999 into infinity and from_chars reads "nan" and "inf": none is a price.
    return std::isfinite(out) ? out : 0.0;
}

std::string json_double_text(double d) {
    if (!std::isfinite(d)) return "null";
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, d);
    if (ec != std::errc()) return "null";
    std::string out(buf, ptr);
    // to_chars writes exponents printf-style ("1e-07", "1e+300"); the shortest form is "1e-7", "1e300".
    auto e = out.find('e');
    if (e != std::string::npos) {
        std::size_t digits = e + 1;
        if (out[digits] == '+') {
            out.erase(digits, 1);
        } else if (out[digits] == '-') {
            ++digits;
        }
        auto nonzero = out.find_first_not_of('0', digits);
        if (nonzero == std::string::npos) nonzero = out.size() - 1;  // keep one digit of "e+00"
        out.erase(digits, nonzero - digits);
    }
    return out;
}

std::string json_text(const json::value* v) {
    if (v == nullptr) return {};
    switch (v->kind()) {
        case json::kind::string: return std::string(v->get_string());
        case json::kind::int64: return std::to_string(v->get_int64());
        case json::kind::uint64: return std::to_string(v->get_uint64());
        case json::kind::double_:
            return std::isfinite(v->get_double()) ? json_double_text(v->get_double()) : "";
        case json::kind::null:
        case json::kind::bool_:
        case json::kind::array:
        case json::kind::object: return {};
    }
    return {};
}

const json::value* json_member(const json::value* v, std::string_view key) {
    if (v == nullptr || !v->is_object()) return nullptr;
    return v->get_object().if_contains(key);
}

namespace {

void write_sorted(const json::value& v, std::string& out) {
    switch (v.kind()) {
        case json::kind::null: out += "null"; return;
        case json::kind::bool_: out += v.get_bool() ? "true" : "false"; return;
        case json::kind::int64: out += std::to_string(v.get_int64()); return;
        case json::kind::uint64: out += std::to_string(v.get_uint64()); return;
        case json::kind::double_: out += json_double_text(v.get_double()); return;
        case json::kind::string: out += json::serialize(v.get_string()); return;
        case json::kind::array: {
            out += '[';
            bool first = true;
            for (const auto& e : v.get_array()) {
                if (!first) out += ',';
                first = false;
                write_sorted(e, out);
            }
            out += ']';
            return;
        }
        case json::kind::object: {
            out += '{';
            bool first = true;
            for (const auto* kv : sorted_members(v.get_object())) {
                if (!first) out += ',';
                first = false;
                out += json::serialize(json::string_view(kv->key()));
                out += ':';
                write_sorted(kv->value(), out);
            }
            out += '}';
            return;
        }
    }
}

// 1-based line and column of a byte offset, as parse errors are reported. Columns count
// characters, so a Cyrillic text before the fault does not push the column out.
std::pair<std::size_t, std::size_t> line_column(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {  // not a UTF-8 continuation byte
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

std::string write_json_sorted(const json::value& v) {
    std::string out;
    write_sorted(v, out);
    return out;
}

Result<json::value> parse_json(std::string_view text) {
    json::stream_parser p;
    boost::system::error_code ec;
    std::size_t used = p.write_some(text.data(), text.size(), ec);
    if (!ec && used == text.size()) p.finish(ec);
    if (!ec && used < text.size()) {
        // Trailing bytes after a complete value: skip white space, anything else is an error.
        std::size_t rest = text.find_first_not_of(" \t\r\n", used);
        if (rest != std::string_view::npos) {
            used = rest;
            ec = json::make_error_code(json::error::extra_data);
        }
    }
    if (ec) {
        auto [line, column] = line_column(text, used);
        return Error{ec.message() + " at line " + std::to_string(line) + " column " + std::to_string(column)};
    }
    return p.release();
}

}  // namespace dudovevo
