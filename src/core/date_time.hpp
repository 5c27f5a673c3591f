#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dudovevo {

// Days since 1970-01-01 of a proleptic Gregorian date; a month or day out of range gives the plain
// arithmetic result. Years far beyond any calendar saturate at the 64-bit range.
std::int64_t days_from_civil(std::int64_t year, std::int64_t month, std::int64_t day);

// "dd.mm.yy hh:mm" of a time stamp in local time, UTC plus `offset_hours`.
std::string format_local_datetime(std::int64_t time_ms, std::int64_t offset_hours);

// A venue's time value as epoch milliseconds: numbers (and numeric texts) scaled by their size from
// seconds, ms, us or ns; a "date time" text as UTC less its offset; 0 for anything else.
std::int64_t json_time_ms(const boost::json::value* v);
inline std::int64_t json_time_ms(const boost::json::value& v) { return json_time_ms(&v); }

// The UTC moment of the local midnight that begins a typed "d.m.y" or "d.m" (this local year) date;
// none for text that is no such date or a moment beyond the 64-bit range.
std::optional<std::int64_t> split_date_input(std::string_view text, std::int64_t offset_hours,
                                             std::int64_t now_ms);

}  // namespace dudovevo
