#pragma once

#include <string>
#include <string_view>

namespace dudovevo {

// The number with exactly `decimals` digits after the point, as printf's "%.*f" rounds it.
std::string fixed_text(double x, int decimals);

// Rounded to four decimals half away from zero, then without trailing zeros: the fee texts.
std::string four_decimals_trimmed(double x);

// The symbol with every "-SWAP-" taken out, as the trade rows show it ("BTC-SWAP-USDT" -> "BTCUSDT").
std::string without_swap_infix(std::string_view symbol);

}  // namespace dudovevo
