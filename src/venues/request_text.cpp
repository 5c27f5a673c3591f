/*
 * Produces the exact texts that request signatures and headers are built from: timestamps,
 * decimals, canonical JSON and query pairs. Object members go through `sorted_members`, so the
 * order in which a caller inserted them does not affect the result. The pair helpers convert
 * between whole query strings, separate "key=value" pieces and key/value pairs, and none of them
 * escapes or unescapes anything.
 */
#include "venues/request_text.hpp"

#include <algorithm>
#include <cstdio>

#include "core/json.hpp"
#include "core/json_sorted_members.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// Appends the value depth first without any delimiter: {"b":[1,2],"a":"x"} gives "axb12". Array
// elements keep their order, since only object members are sorted.
void append_canonical(const json::value& v, std::string& out) {
    switch (v.kind()) {
        case json::kind::null: out += "null"; return;
        case json::kind::bool_: out += v.get_bool() ? "true" : "false"; return;
        case json::kind::int64: out += std::to_string(v.get_int64()); return;
        case json::kind::uint64: out += std::to_string(v.get_uint64()); return;
        case json::kind::double_: {
            std::string text = json_double_text(v.get_double());
            // A whole float keeps its ".0" so that 100.0 and the integer 100 stay apart.
            if (text.find_first_of(".en") == std::string::npos) text += ".0";
            out += text;
            return;
        }
        case json::kind::string: out += v.get_string(); return;
        case json::kind::array:
            for (const auto& e : v.get_array()) append_canonical(e, out);
            return;
        case json::kind::object:
            for (const auto* m : sorted_members(v.get_object())) {
                out += m->key();
                append_canonical(m->value(), out);
            }
            return;
    }
}

}  // namespace

// The same unreserved set as a URL value: one escaping for both.
std::string percent_encode_unreserved(std::string_view text) { return escape_url_value(text); }

// Splits the time into whole days and milliseconds within the day, then converts the days with
// integer arithmetic alone, independent of the machine's time zone.
std::string iso_timestamp_ms(std::int64_t ms) {
    constexpr std::int64_t kDay = 86'400'000;
    std::int64_t days = ms / kDay;
    std::int64_t rem = ms % kDay;
    // C++ division truncates toward zero, so times before 1970 need a floor: -1 ms gives day 0,
    // remainder -1, corrected to day -1 and 86'399'999, which prints as 1969-12-31T23:59:59.999Z.
    if (rem < 0) {
        rem += kDay;
        --days;
    }
    // Days to the proleptic Gregorian civil date, counted in 400-year eras from 0000-03-01.
    const std::int64_t z = days + 719'468;
    // Day 0 gives z = 719'468, era 4 and day 135'080 of that era, hence year 369 of the era and
    // day 306 of a year that starts in March. Starting in March puts the leap day last, so month
    // lengths follow one formula.
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    // `mp` counts months from March = 0. For day 0 it is 10, so the month is January, and January
    // and February belong to the next calendar year: 369 + 1600 + 1 = 1970.
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(rem / 3'600'000), static_cast<long long>(rem / 60'000 % 60),
                  static_cast<long long>(rem / 1000 % 60), static_cast<long long>(rem % 1000));
    return buf;
}

std::string canonical_json_text(const json::value& v) {
    std::string out;
    append_canonical(v, out);
    return out;
}

// Rounds to eight decimals, then trims: 1.5 goes from "1.50000000" to "1.5", and 100 from
// "100.00000000" to "100". The zeros are removed before the point, so the point stops the loop and
// the integer's own zeros survive.
std::string wire_decimal_text(double d) {
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, "%.8f", d);
    // `snprintf` returns the length it wanted to write, so the count is capped at what the buffer
    // holds; a negative return yields an empty text.
    std::string out(buf, n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1) : 0);
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0') out.pop_back();
        while (!out.empty() && out.back() == '.') out.pop_back();
    }
    // A tiny negative such as -0.000000001 prints as "-0.00000000" and trims to "-0", which must
    // read as plain zero.
    if (out.empty() || out == "-0") return "0";
    return out;
}

// Keeps the caller's order and duplicates; sorting, where a venue wants it, has to happen before
// or after.
std::vector<std::string> format_param_pairs(const std::vector<ParamPair>& pairs) {
    std::vector<std::string> out;
    out.reserve(pairs.size());
    for (const auto& [k, v] : pairs) out.push_back(k + "=" + v);
    return out;
}

// The pairs a/1 and b/2 give "a1b2", in the order given.
std::string concat_param_pairs(const std::vector<ParamPair>& pairs) {
    std::string out;
    for (const auto& [k, v] : pairs) {
        out += k;
        out += v;
    }
    return out;
}

std::vector<std::string> query_pairs_of(const json::value& body) {
    std::vector<std::string> out;
    if (!body.is_object()) return out;
    for (const auto* m : sorted_members(body.get_object())) {
        out.push_back(std::string(m->key()) + "=" + json_text(m->value()));
    }
    return out;
}

// Splits at the first '=' only, so "a=b=c" gives a and "b=c". A piece without '=' is dropped,
// while "a=" stays with an empty value.
std::vector<ParamPair> split_query_pairs(std::string_view query) {
    std::vector<ParamPair> out;
    for (const auto& piece : split_query_pieces(query)) {
        const auto eq = piece.find('=');
        if (eq == std::string::npos) continue;
        out.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
    }
    return out;
}

std::vector<std::string> split_query_pieces(std::string_view query) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        if (amp == std::string_view::npos) amp = query.size();
        // Skips empty pieces: "a=1&&b=2&" yields just "a=1" and "b=2".
        if (amp > start) out.emplace_back(query.substr(start, amp - start));
        start = amp + 1;
    }
    return out;
}

}  // namespace dudovevo
