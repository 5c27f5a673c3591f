/*
 * Converts between milliseconds since the Unix epoch and calendar dates, for display, for times in
 * JSON and for dates typed by a user. The conversions go through day numbers counted from
 * 1970-01-01, with 128-bit intermediates that are narrowed at the end. The readers differ in how
 * they fail: `json_time_ms` gives 0 for what it cannot read and clamps what is too large, while
 * `split_date_input` answers none in both cases.
 */
#include "core/date_time.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/text.hpp"

namespace dudovevo {

namespace {

// Wide enough that no sum or product of 64-bit inputs below can overflow.
__extension__ using Wide = __int128;

constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t saturate(Wide v) {
    if (v > kMax) return kMax;
    if (v < kMin) return kMin;
    return static_cast<std::int64_t>(v);
}

// For results that must be refused when out of range, where `saturate` would quietly clamp them.
bool fits(Wide v) { return v >= kMin && v <= kMax; }

// Division in C++ rounds toward zero, which would put the last moments of 1969 on day 0. Here -1
// ms divided by kDayMs gives -1, the day before the epoch.
Wide floor_div(Wide a, Wide b) {
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Counts years from March, so the leap day falls at the end of the year and month lengths follow
// one formula. For 1970-01-01: y 1969, era 4, yoe 369, mp 10, doy 306, doe 135'080, and 4 *
// 146'097 + 135'080 - 719'468 = 0. `month` must be 1 to 12 for the formula to hold; a day past the
// month's end counts on into the next month.
Wide wide_days_from_civil(Wide year, Wide month, Wide day) {
    const Wide y = month <= 2 ? year - 1 : year;
    const Wide era = floor_div(y, 400);
    const Wide yoe = y - era * 400;
    const Wide mp = month <= 2 ? month + 9 : month - 3;
    const Wide doy = (153 * mp + 2) / 5 + day - 1;
    const Wide doe = 365 * yoe + yoe / 4 - yoe / 100 + doy;
    return 146'097 * era + doe - 719'468;
}

struct Civil {
    std::int64_t year = 0;
    std::int64_t month = 0;
    std::int64_t day = 0;
};

// The inverse of `wide_days_from_civil`, by the same March-based years. Day 0 gives era 4, doe
// 135'080, yoe 369, doy 306 and mp 10, which is 1 January; January and February belong to the next
// calendar year, hence 1970.
Civil civil_from_days(std::int64_t days) {
    const Wide z = static_cast<Wide>(days) + 719'468;
    const Wide era = floor_div(z, 146'097);
    const Wide doe = z - era * 146'097;
    // Takes the leap days out before dividing by 365. The last term matters only on the final day
    // of an era: for doe 146'096 it gives 399, where the result would otherwise be 400.
    const Wide yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const Wide doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const Wide mp = (5 * doy + 2) / 153;
    const Wide day = doy - (153 * mp + 2) / 5 + 1;
    const Wide month = mp < 10 ? mp + 3 : mp - 9;
    const Wide year = yoe + 400 * era + (month <= 2 ? 1 : 0);
    return Civil{saturate(year), static_cast<std::int64_t>(month), static_cast<std::int64_t>(day)};
}

// An optional "+" (or sign, when `signed_ok`), then one or more digits, within the 64-bit range.
std::optional<std::int64_t> parse_integer(std::string_view s, bool minus_ok) {
    if (s.starts_with('+')) {
        s.remove_prefix(1);
        // `from_chars` accepts a minus itself, so "+-5" would pass as -5 once the plus is gone.
        if (s.starts_with('-') || s.starts_with('+')) return std::nullopt;
    } else if (s.starts_with('-') && !minus_ok) {
        return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    std::int64_t out = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The pointer check refuses trailing text such as "12a", which `from_chars` alone would read
    // as 12.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return out;
}

// The whole text as a decimal floating-point number.
std::optional<double> parse_decimal(std::string_view s) {
    // For "+-1" the plus is left in place, so that `from_chars` stops on it and the text is
    // refused.
    if (s.starts_with('+') && !s.substr(1).starts_with('-')) s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double out = 0.0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ptr != s.data() + s.size()) return std::nullopt;
    // `from_chars` leaves `out` unchanged here, so a number beyond a double's range, such as
    // "1e999", counts as 0 rather than as text that is no number.
    if (ec == std::errc::result_out_of_range) return out;
    if (ec != std::errc()) return std::nullopt;
    return out;
}

// Truncated toward zero, saturating, NaN as 0.
std::int64_t double_to_ms(double v) {
    if (std::isnan(v)) return 0;
    // The bound is 2^63, the first double above the 64-bit range. Casting a value at or beyond it
    // would be undefined behaviour, so the limits are tested first.
    if (v >= 9.2233720368547758e18) return kMax;
    if (v <= -9.2233720368547758e18) return kMin;
    return static_cast<std::int64_t>(v);
}

// Picks the unit by size, largest first: 1.7e18 is read as nanoseconds, 1.7e15 as microseconds,
// 1.7e12 as milliseconds and 1.7e9 as seconds, and all four give the same moment. Negative values
// count as seconds.
std::int64_t scaled_time(double v) {
    if (v > 1e17) return double_to_ms(v / 1'000'000.0);
    if (v > 1e14) return double_to_ms(v / 1000.0);
    if (v > 1e11) return double_to_ms(v);
    return double_to_ms(v * 1000.0);
}

// Empty pieces are kept, so "1..2" gives three and the number parser then refuses the middle one.
// The views point into `text`, which must outlive them.
std::vector<std::string_view> split_at(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find_first_of(separators, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// "+hh:mm", "+hhmm" or "+hh" (either sign) as signed minutes east of UTC.
std::optional<Wide> offset_minutes(std::string_view text) {
    // `text` must start with its sign, as the caller's search ensures. "+05:30" gives 330 and
    // "-0330" gives -210.
    const bool east = text.front() == '+';
    text.remove_prefix(1);
    std::string_view hours = text;
    std::string_view minutes;
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        hours = text.substr(0, colon);
        minutes = text.substr(colon + 1);
        if (minutes.empty()) return std::nullopt;
    } else if (text.size() == 4) {
        hours = text.substr(0, 2);
        minutes = text.substr(2);
    }
    // Checked by hand because `parse_integer` would let a second plus through, as in "+05:+30".
    for (std::string_view part : {hours, minutes}) {
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
        }
    }
    const auto h = parse_integer(hours, false);
    const auto m = minutes.empty() ? std::optional<std::int64_t>(0) : parse_integer(minutes, false);
    if (!h || !m) return std::nullopt;
    const Wide total = static_cast<Wide>(*h) * 60 + *m;
    return east ? total : -total;
}

std::int64_t date_text_ms(std::string_view text) {
    const std::size_t split = text.find_first_of("T ");
    // A date without a time part is not accepted here and gives 0, like other unreadable text.
    if (split == std::string_view::npos) return 0;
    const auto date = split_at(text.substr(0, split), "-");
    if (date.size() != 3) return 0;
    std::array<std::int64_t, 3> ymd{};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto piece = parse_integer(date[i], false);
        if (!piece) return 0;
        ymd[i] = *piece;
    }
    std::string_view time = text.substr(split + 1);
    while (time.ends_with('Z')) time.remove_suffix(1);
    // The zone is applied: a time written east of UTC is earlier in UTC.
    Wide zone_minutes = 0;
    // Only the time part is searched, so the hyphens of the date cannot be taken for a zone sign.
    if (const auto sign = time.find_first_of("+-"); sign != std::string_view::npos) {
        const auto zone = offset_minutes(time.substr(sign));
        if (!zone) return 0;
        zone_minutes = *zone;
        time = time.substr(0, sign);
    }
    const std::size_t first = time.find(':');
    if (first == std::string_view::npos) return 0;
    const auto hour = parse_integer(time.substr(0, first), false);
    std::string_view rest = time.substr(first + 1);
    const std::size_t second = rest.find(':');
    const auto minute = parse_integer(rest.substr(0, second), false);
    if (!hour || !minute) return 0;
    double seconds = 0.0;
    // Seconds may be absent: for "12:30" `second` is npos, the minute piece above is the whole
    // rest, and `seconds` stays 0.
    if (second != std::string_view::npos) {
        rest = rest.substr(second + 1);
        const auto parsed = parse_decimal(rest.substr(0, rest.find(':')));
        if (!parsed) return 0;
        seconds = *parsed;
    }
    // "2024-01-02T03:04:05+02:00" is 1'704'164'645'000 as written, less 120 minutes:
    // 1'704'157'445'000.
    const Wide total = wide_days_from_civil(ymd[0], ymd[1], ymd[2]) * kDayMs +
                       static_cast<Wide>(*hour) * kHourMs + static_cast<Wide>(*minute) * 60'000 +
                       double_to_ms(seconds * 1000.0) - zone_minutes * 60'000;
    return saturate(total);
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day) {
    return saturate(wide_days_from_civil(year, month, day));
}

// Shifts the time by the offset and then formats it as if it were UTC, as "dd.mm.yy hh:mm": time 0
// with offset 3 gives "01.01.70 03:00".
std::string format_local_datetime(std::int64_t time_ms, std::int64_t offset_hours) {
    const std::int64_t t = saturate(static_cast<Wide>(time_ms) + static_cast<Wide>(offset_hours) * kHourMs);
    const Civil date = civil_from_days(static_cast<std::int64_t>(floor_div(t, kDayMs)));
    const Wide seconds = floor_div(t, 1000) % 86'400;
    // The remainder is negative before 1970: -1 second becomes 86'399, which is 23:59 on the day
    // `floor_div` chose.
    const auto s = static_cast<std::int64_t>(seconds < 0 ? seconds + 86'400 : seconds);
    const std::int64_t year = ((date.year % 100) + 100) % 100;
    const std::int64_t parts[] = {date.day, date.month, year, s / 3600, (s % 3600) / 60};
    std::string out;
    const char* joins[] = {".", ".", " ", ":", ""};
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string digits = std::to_string(parts[i]);
        if (digits.size() < 2) out += '0';
        out += digits;
        out += joins[i];
    }
    return out;
}

std::int64_t json_time_ms(const boost::json::value* v) {
    if (v == nullptr) return 0;
    switch (v->kind()) {
        case boost::json::kind::double_: return scaled_time(v->get_double());
        case boost::json::kind::int64: return scaled_time(static_cast<double>(v->get_int64()));
        case boost::json::kind::uint64: return scaled_time(static_cast<double>(v->get_uint64()));
        case boost::json::kind::string: {
            const std::string_view text = v->get_string();
            // Digits in a string follow the same unit rule as a JSON number. A date fails this
            // test because `parse_decimal` must consume the whole text.
            if (const auto number = parse_decimal(text)) return scaled_time(*number);
            return date_text_ms(text);
        }
        case boost::json::kind::null:
        case boost::json::kind::bool_:
        case boost::json::kind::array:
        case boost::json::kind::object: return 0;
    }
    return 0;
}

std::optional<std::int64_t> split_date_input(std::string_view text, std::int64_t offset_hours,
                                             std::int64_t now_ms) {
    const auto pieces = split_at(trim_white_space(text), "./-");
    std::vector<std::int64_t> numbers;
    for (std::string_view piece : pieces) {
        const auto n = parse_integer(trim_white_space(piece), true);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    const Wide offset_ms = static_cast<Wide>(offset_hours) * kHourMs;
    Wide year = 0;
    if (numbers.size() == 3) {
        // Years below 100 mean this century, so 24 becomes 2024, while 100 and above are taken as
        // written.
        year = numbers[2] < 100 ? static_cast<Wide>(numbers[2]) + 2000 : numbers[2];
    } else if (numbers.size() == 2) {
        // The missing year comes from the local date: at 22:00 UTC on 31 December with offset 3,
        // it is already the next year.
        const Wide local_now = static_cast<Wide>(now_ms) + offset_ms;
        if (!fits(local_now)) return std::nullopt;
        year = civil_from_days(static_cast<std::int64_t>(floor_div(local_now, kDayMs))).year;
    } else {
        return std::nullopt;
    }
    const std::int64_t day = numbers[0];
    const std::int64_t month = numbers[1];
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    if (!fits(year)) return std::nullopt;
    // Local midnight as UTC: "05.03.24" with offset 3 gives 21:00 UTC on 4 March 2024.
    const Wide result = wide_days_from_civil(year, month, day) * kDayMs - offset_ms;
    if (!fits(result)) return std::nullopt;
    return static_cast<std::int64_t>(result);
}

}  // namespace dudovevo
