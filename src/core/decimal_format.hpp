#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dudovevo {

// Fixed notation with 12 decimals, trailing zeros and a bare "." removed: the text of price and
// quantity steps. Never prints "-0"; not-a-number and the infinities give "0".
std::string format_decimal12(double x);

// A decimal number over the whole text, an optional leading "+" allowed; "nan", "inf", blanks and
// values outside the double range are not numbers.
std::optional<double> parse_decimal(std::string_view text);

// As format_decimal12 with 6 decimals: quantities and prices shown to the trader.
std::string format_trimmed_decimal(double x);

}  // namespace dudovevo
