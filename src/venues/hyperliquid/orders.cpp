#include "venues/hyperliquid/orders.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "venues/request_text.hpp"

namespace dudovevo::hyperliquid {

namespace {

// 10 to an integer power by square-and-multiply, so that the same exponent always gives the same
// factor; a negative exponent gives 1 over the positive power.
double power_of_ten(std::int64_t exponent) {
    std::uint64_t n =
        exponent < 0 ? static_cast<std::uint64_t>(-exponent) : static_cast<std::uint64_t>(exponent);
    double result = 1.0;
    double base = 10.0;
    while (n != 0) {
        if ((n & 1) != 0) result *= base;
        base *= base;
        n >>= 1;
    }
    return exponent < 0 ? 1.0 / result : result;
}

// Nearest, halves away from zero.
double round_to(double value, std::int64_t decimals) {
    const double scale = power_of_ten(decimals);
    return std::round(value * scale) / scale;
}

std::int64_t decade_of(double price) {
    const double e = std::floor(std::log10(price));
    if (std::isnan(e)) return 0;
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int64_t>(std::clamp(e, kLow, kHigh));
}

}  // namespace

Result<HlCoin> hl_coin_index(const VenueSession& client, std::string_view coin) {
    if (auto found = client.caches().hl_coin(coin)) return *found;
    return Error{"HyperLiquid: монета " + std::string(coin) + " не найдена"};
}

std::string hl_price_text(double price, std::int32_t sz_decimals) {
    if (!(price > 0)) return wire_decimal_text(0.0);
    const double unit = power_of_ten(decade_of(price) - 4);
    double rounded = std::round(price / unit) * unit;
    rounded = round_to(rounded, std::max<std::int64_t>(6 - std::int64_t{sz_decimals}, 0));
    return wire_decimal_text(rounded);
}

std::string hl_size_text(double size, std::int32_t sz_decimals) {
    return wire_decimal_text(round_to(size, sz_decimals));
}

Result<OrderAction> hl_perp_order_action(const VenueSession& client, std::string_view coin, bool is_buy,
                                         double price, double size, bool reduce_only, std::string_view tif) {
    const auto found = hl_coin_index(client, coin);
    if (!found) return found.error();
    OrderAction order = hl_map({
        {"a", hl_unsigned(found->index)},
        {"b", hl_bool(is_buy)},
        {"p", hl_text(hl_price_text(price, found->sz_decimals))},
        {"s", hl_text(hl_size_text(size, found->sz_decimals))},
        {"r", hl_bool(reduce_only)},
        {"t", hl_map({{"limit", hl_map({{"tif", hl_text(std::string(tif))}})}})},
    });
    return hl_map({
        {"type", hl_text("order")},
        {"orders", hl_array({std::move(order)})},
        {"grouping", hl_text("na")},
    });
}

}  // namespace dudovevo::hyperliquid
