#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dudovevo {

// One number through a printf format such as "%.2f%%"; the text is cut at 399 bytes.
std::string printf_text(const char* format, double x);

// Short volume text by magnitude: "1.2B", "3.4M", "56K", "7.8K", "120", "4.5".
std::string format_volume_short(double x);

// Integer digits in groups of three separated by a thin space (U+2009); a leading '-' and the
// fraction after the first '.' stay as they are.
std::string group_thousands(std::string_view number);

// A price key as a price with `decimals` digits after the point, digit groups when asked.
std::string format_price_key(std::int64_t key, std::uint64_t decimals, bool grouped);

}  // namespace dudovevo
