/*
 * Extracts a venue's clock from its time reply and compares it with the local clock. One path
 * picks a member by `TimeMember` and accepts numbers or numeric text; the other parses the body
 * itself and insists on an integer. The offset is what to add to a local reading to get server
 * time.
 */
#include "venues/server_clock.hpp"

#include <cmath>
#include <limits>

#include "core/json.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// Returns a pointer into `reply`, or null when the expected shape is absent; the array check
// guards `front()`, which needs an element.
const json::value* time_member(const json::value& reply, TimeMember member) {
    switch (member) {
        case TimeMember::OkxFirstDataTs: {
            const auto* data = json_member(reply, "data");
            if (data == nullptr || !data->is_array() || data->get_array().empty()) return nullptr;
            return json_member(data->get_array().front(), "ts");
        }
        case TimeMember::DataServerTime: return json_member(json_member(reply, "data"), "serverTime");
        case TimeMember::ServerTimeSnake: return json_member(reply, "server_time");
        case TimeMember::ServerTime: return json_member(reply, "serverTime");
        case TimeMember::Data: return json_member(reply, "data");
    }
    return nullptr;
}

// Casting a double outside the target range is undefined behaviour, so such values are clamped
// first. NaN becomes 0, which `server_time_in` then treats as no time.
std::int64_t truncate_to_int64(double d) {
    if (std::isnan(d)) return 0;
    constexpr double kMax = 9223372036854775807.0;  // rounds up to 2^63
    // Needs `>=`, because 2^63 itself does not fit.
    if (d >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (d <= -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

std::optional<std::int64_t> server_time_in(const json::value& reply, TimeMember member) {
    const std::int64_t server_time = truncate_to_int64(json_number(time_member(reply, member)));
    if (server_time <= 0) return std::nullopt;
    return server_time;
}

// Takes the server reading as made midway between the local ones: server 1'000'500 with t0
// 1'000'000 and t1 1'000'200 gives 1'000'500 - 1'000'100 = 400.
std::int64_t clock_offset_ms(std::int64_t server_ms, std::int64_t t0, std::int64_t t1) {
    return server_ms - (t0 + t1) / 2;
}

std::optional<std::int64_t> server_time_offset_from(std::string_view body, std::string_view member,
                                                    std::int64_t t0, std::int64_t t1) {
    const auto parsed = parse_json(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto* time = parsed->as_object().if_contains(member);
    // Only an integer form: 1.7e12 or a big unsigned value is refused.
    if (time == nullptr || !time->is_int64()) return std::nullopt;
    return clock_offset_ms(time->as_int64(), t0, t1);
}

}  // namespace dudovevo
