/*
 * Turns the size typed in a ladder column into an order quantity on the instrument's step, with
 * its value at the given price. The text is trimmed and parsed, divided by the price when the size
 * is in USD, rounded to whole steps, then checked against one step and the minimum. The first
 * failed check returns its message for the user.
 */
#include "ladder/order_quantity.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "core/decimal_format.hpp"

namespace dudovevo {

namespace {

// Decimals of the step as written, without its trailing zeros ("0.0010": 3).
int quantity_decimals(std::string_view step_text) {
    const auto dot = step_text.find('.');
    if (dot == std::string_view::npos) return 0;
    std::string_view digits = step_text.substr(dot + 1);
    digits = digits.substr(0, digits.find('.'));
    while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
    return static_cast<int>(digits.size());
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view kBlank = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlank) - first + 1);
}

std::string fixed(double x, int decimals) {
    std::array<char, 400> buf{};
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    return std::string(buf.data(), end);
}

}  // namespace

Result<OrderQuantity> order_quantity(const LadderColumn& column, std::string_view qty_step_text, double price,
                                     double min_qty) {
    // A step that doesn't parse or isn't positive counts as 1.
    double step = parse_decimal(qty_step_text).value_or(1.0);
    if (!(step > 0.0)) step = 1.0;
    const int decimals = quantity_decimals(qty_step_text);

    std::string typed(trimmed(column.size_text));
    // A comma is a decimal separator, not a thousands mark: "1,000" becomes "1.000".
    for (char& c : typed) {
        if (c == ',') c = '.';
    }
    const auto amount = parse_decimal(typed);
    if (!amount) return Error{"введи число"};
    // The negated comparison also rejects NaN.
    if (!(*amount > 0.0)) return Error{"размер должен быть > 0"};

    double coins = *amount;
    if (column.size_in_usd) {
        if (!(price > 0.0)) return Error{"ждём цену"};
        coins = *amount / price;
    }
    // std::round halves away from zero.
    const double quantity = std::round(coins / step) * step;
    // Less than half a step has rounded to 0 and stops here; the 0.999 absorbs floating-point
    // error in the product.
    if (quantity < step * 0.999) return Error{"меньше одного контракта (" + std::string(qty_step_text) + ")"};
    if (quantity < min_qty * 0.999) {
        return Error{"меньше минимума биржи " + format_trimmed_decimal(min_qty) + " = $" +
                     fixed(min_qty * price, 2)};
    }
    return OrderQuantity{fixed(quantity, decimals), price * quantity};
}

}  // namespace dudovevo
