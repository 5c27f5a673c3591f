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

}  // namespace dudovevo
