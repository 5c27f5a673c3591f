/*
 * Turns limit orders, closes, leverage changes and cancels into Hyperliquid action trees and sends
 * them. The hl_..._action builders do no I/O: they look the coin up through hl_coin_index, round
 * prices and sizes to text, and return a tree or an error. The coroutines check their input, build
 * the tree and pass it to hyperliquid_exchange_action, so a builder's error ends the call before
 * any action is posted. Closing a position first asks for the mid prices, since its limit is
 * derived from them.
 */
#include "venues/hyperliquid/orders.hpp"

#include <algorithm>
#include <boost/json/object.hpp>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "core/decimal_format.hpp"
#include "core/json.hpp"
#include "venues/order_steps.hpp"
#include "venues/order_values.hpp"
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
    // One round per bit of n, with base squared each time. For exponent 5 (binary 101) the first
    // round gives 10, the second only squares, and the third multiplies by 10^4 to reach 10^5.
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

// The power of ten of the leading digit: 4 for 12345.67, -2 for 0.0123.
std::int64_t decade_of(double price) {
    const double e = std::floor(std::log10(price));
    // Clamp would let a NaN through, and casting it to an integer is undefined.
    if (std::isnan(e)) return 0;
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // Clamping before the cast keeps an infinite logarithm, as from a price of 0, inside the
    // integer range.
    return static_cast<std::int64_t>(std::clamp(e, kLow, kHigh));
}

}  // namespace

// Reads only the session's cache and sends no request, so a coin absent from it fails every
// builder that needs its index.
Result<HlCoin> hl_coin_index(const VenueSession& client, std::string_view coin) {
    if (auto found = client.caches().hl_coin(coin)) return *found;
    return Error{"HyperLiquid: монета " + std::string(coin) + " не найдена"};
}

std::string hl_price_text(double price, std::int32_t sz_decimals) {
    // Written as a negated comparison so that NaN also ends here, before any logarithm is taken.
    if (!(price > 0)) return wire_decimal_text(0.0);
    // The leading digit stands at the decade, so the fifth significant one is four places lower.
    // For 0.0123456 the decade is -2 and the unit 10^-6, which gives 0.012346.
    const double unit = power_of_ten(decade_of(price) - 4);
    double rounded = std::round(price / unit) * unit;
    // The decimals limit comes second and may cut further: with 2 size decimals, 0.012346 keeps 4
    // decimals and becomes 0.0123. The floor of 0 stops a coin with more than 6 size decimals from
    // having its price rounded to tens or hundreds.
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
    // Price and size are already rounded text when they enter the tree, so the signature covers
    // the same strings the body carries. Keep the member order, since it is hashed as added.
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

Result<OrderAction> hl_leverage_action(const VenueSession& client, std::string_view coin,
                                       std::uint32_t leverage) {
    const auto found = hl_coin_index(client, coin);
    if (!found) return found.error();
    return hl_map({
        {"type", hl_text("updateLeverage")},
        {"asset", hl_unsigned(found->index)},
        {"isCross", hl_bool(true)},
        {"leverage", hl_unsigned(leverage)},
    });
}

Result<OrderAction> hl_cancel_action(const VenueSession& client, std::string_view coin,
                                     std::string_view order_id) {
    const auto found = hl_coin_index(client, coin);
    if (!found) return found.error();
    // The id is parsed before the tree is built, so text that is not an integer id gives an error
    // and no cancel is sent.
    const auto id = integer_order_id(order_id);
    if (!id) return id.error();
    return hl_map({
        {"type", hl_text("cancel")},
        {"cancels", hl_array({hl_map({{"a", hl_unsigned(found->index)}, {"o", hl_unsigned(*id)}})})},
    });
}

std::optional<std::string> resting_order_id(const boost::json::value& payload) {
    const auto* statuses = json_member(&payload, "statuses");
    // The emptiness check guards front() below. Reading the first status is enough, because
    // hl_perp_order_action puts one order in each action.
    if (statuses == nullptr || !statuses->is_array() || statuses->get_array().empty()) return std::nullopt;
    return order_id_text(json_member(json_member(&statuses->get_array().front(), "resting"), "oid"));
}

boost::json::value all_mids_request() { return boost::json::object{{"type", "allMids"}}; }

Result<double> close_price(const boost::json::value& mids, std::string_view coin, bool is_long) {
    // The comparison below also rejects NaN, so a price is derived only from a mid above 0.
    const double mid = json_number(json_member(&mids, coin));
    if (!(mid > 0)) return Error{"нет цены " + std::string(coin)};
    // Closing a long sells, so its limit lies below the mid; closing a short buys, so it lies
    // above. A mid of 100 gives 95 for a long and about 105 for a short.
    return is_long ? mid * 0.95 : mid * 1.05;
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // The quantity is checked first, so a bad one costs no request.
    const auto size = order_amount(order.quantity_text);
    if (!size) co_return size.error();
    const double price = parse_decimal(order.price_text).value_or(0.0);
    auto action = hl_perp_order_action(session, order.symbol, order.is_buy, price, *size, false, "Gtc");
    if (!action) co_return action.error();
    auto reply = co_await hyperliquid_exchange_action(session, std::move(*action));
    if (!reply) co_return reply.error();
    // An empty optional is still success: the exchange accepted the reply rules, but the first
    // status names no resting order.
    co_return resting_order_id(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    const auto size = order_amount(close.quantity_text);
    if (!size) co_return size.error();
    auto mids = co_await hyperliquid_info(session, all_mids_request());
    if (!mids) co_return mids.error();
    const auto price = close_price(*mids, close.symbol, close.is_long);
    if (!price) co_return price.error();
    // The side is the opposite of the position's. Reduce-only keeps the order from opening a
    // position the other way, and "Ioc" leaves no unfilled rest on the book.
    auto action = hl_perp_order_action(session, close.symbol, !close.is_long, *price, *size, true, "Ioc");
    if (!action) co_return action.error();
    auto reply = co_await hyperliquid_exchange_action(session, std::move(*action));
    if (!reply) co_return reply.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    // Only cross margin is requested, as the builder fixes isCross to true.
    auto action = hl_leverage_action(session, symbol, leverage);
    if (!action) co_return action.error();
    auto reply = co_await hyperliquid_exchange_action(session, std::move(*action));
    if (!reply) co_return reply.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    // The symbol is needed beside the id because the cancel names the coin by its index.
    auto action = hl_cancel_action(session, symbol, order_id);
    if (!action) co_return action.error();
    auto reply = co_await hyperliquid_exchange_action(session, std::move(*action));
    if (!reply) co_return reply.error();
    co_return Result<void>{};
}

}  // namespace dudovevo::hyperliquid
