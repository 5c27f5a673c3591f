#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dudovevo {

// The readers of the numeric texts in venue messages, equal bit for bit to parse_decimal and to
// price_key(parse_decimal(text)): the plain "digits" and "digits.digits" forms are read directly,
// every other text goes through parse_decimal, so its refusals (blanks, "nan", "inf", out of range,
// malformed) are kept.
std::optional<double> read_decimal_text(std::string_view text);
std::optional<std::int64_t> read_price_key_text(std::string_view text);
// The key of a level's price text as price_key(json_number_text(text)) gives it; none unless the price
// is above zero, as a level needs it.
std::optional<std::int64_t> positive_price_key_text(std::string_view text);

// The same two on a plain text whose digits the caller has read already: "digits" or "digits.digits"
// with at most 19 digits in all, `mantissa` their value and `decimals` the count after the point.
std::optional<double> plain_decimal_text(std::uint64_t mantissa, int decimals, std::string_view text);
std::optional<std::int64_t> plain_price_key_text(std::uint64_t mantissa, int decimals, std::string_view text);

}  // namespace dudovevo
