#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/endpoints.hpp"

namespace dudovevo {

// Where a venue's time reply holds its clock.
enum class TimeMember { OkxFirstDataTs, DataServerTime, ServerTimeSnake, ServerTime, Data };

// A venue's public time endpoint.
struct TimeSource {
    Endpoint base;
    std::string_view path;
    TimeMember member;
};

// The server's ms from a time reply (a number or a numeric text, truncated); none when it is not
// above 0.
std::optional<std::int64_t> server_time_in(const boost::json::value& reply, TimeMember member);

// Server clock minus local clock, for a server reading taken between the local readings t0 and t1.
std::int64_t clock_offset_ms(std::int64_t server_ms, std::int64_t t0, std::int64_t t1);

// The offset from a time reply whose `member` must be an integer that fits 64 bits, in a JSON object;
// none otherwise.
std::optional<std::int64_t> server_time_offset_from(std::string_view body, std::string_view member,
                                                    std::int64_t t0, std::int64_t t1);

}  // namespace dudovevo
