#include "trading/order_texts.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace dudovevo {

namespace {

std::string fixed_text(double x, unsigned decimals) {
    // A non-finite value (a zero step, say) must never reach a venue as a number.
    if (!std::isfinite(x)) x = 0.0;
    // The largest double has 309 integer digits; the rest is sign, point and the decimals.
    std::string buf(decimals + 400, '\0');
    // to_chars rounds from the exact binary value and ignores the locale, unlike printf.
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed,
                                         static_cast<int>(decimals));
    if (ec != std::errc()) return fixed_text(0.0, decimals);
    buf.resize(static_cast<std::size_t>(end - buf.data()));
    return buf;
}

}  // namespace

std::string price_text(unsigned decimals, double price) { return fixed_text(price, decimals); }

std::string floor_to_step_text(unsigned decimals, double step, double quantity) {
    return fixed_text(std::floor(quantity / step + 1e-9) * step, decimals);
}

std::string unit_step_text() { return "1"; }

}  // namespace dudovevo
