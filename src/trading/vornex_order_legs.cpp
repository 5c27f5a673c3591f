/*
 * Splits a web-session order into a closing leg and an opening leg when a position on the other
 * side has to go first. The step text supplies both the rounding decimals and the smallest size
 * worth a leg. With nothing big enough to close, the order passes through as one leg, its quantity
 * text unchanged.
 */
#include "trading/vornex_order_legs.hpp"

#include <cmath>

#include "core/decimal_format.hpp"
#include "trading/order_texts.hpp"

namespace dudovevo {

unsigned step_text_decimals(std::string_view step_text) {
    const auto dot = step_text.find('.');
    if (dot == std::string_view::npos) return 0;
    std::string_view digits = step_text.substr(dot + 1);
    digits = digits.substr(0, digits.find('.'));
    while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
    return static_cast<unsigned>(digits.size());
}

double step_of_text(std::string_view step_text) {
    const double step = parse_decimal(step_text).value_or(0.0);
    return step > 0.0 ? step : 1.0;
}

std::vector<OrderLeg> vornex_order_legs(std::string_view side, bool is_buy, const std::string& quantity_text,
                                        std::string_view step_text,
                                        std::optional<double> opposite_close_size) {
    const double step = step_of_text(step_text);
    const unsigned decimals = step_text_decimals(step_text);
    // A hair under one step still counts as one, so a rounded position is not left open.
    const double threshold = 0.999 * step;
    // Written as a negated >= so that a NaN close size also takes the single-leg path.
    if (!opposite_close_size || !(*opposite_close_size >= threshold)) {
        return {OrderLeg{std::string(side), quantity_text}};
    }
    double q = parse_decimal(quantity_text).value_or(0.0);
    // std::fmin ignores a NaN operand, so without this an unusable quantity would close the whole
    // position.
    if (std::isnan(q)) q = 0.0;
    const double c = std::fmin(q, *opposite_close_size);
    std::vector<OrderLeg> legs{{is_buy ? "BUY_CLOSE" : "SELL_CLOSE", floor_to_step_text(decimals, step, c)}};
    // With step 1, quantity 5 and close size 3, c is 3 and the rest 2, so an opening leg follows;
    // with close size 5 the rest is 0 and none does.
    const double rest = q - c;
    if (rest >= threshold) legs.push_back({std::string(side), floor_to_step_text(decimals, step, rest)});
    return legs;
}

}  // namespace dudovevo
