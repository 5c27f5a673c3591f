/*
 * Places, closes and cancels futures orders and sets leverage on an account that holds long and
 * short separately. The functions ending in _call, leg_call among them, only build form bodies;
 * the coroutines check the caller's text, take position sizes from the session's caches and send
 * the calls one after another. Since an order may need two calls, its outcome can be partial, and
 * the error text then reports what was already placed.
 */
#include "venues/xt/orders.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/decimal_format.hpp"
#include "venues/client_lookups.hpp"
#include "venues/order_steps.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::xt {

namespace json = boost::json;

namespace {

constexpr std::string_view kCreatePath = "/future/trade/v1/order/create";
// The leverage is kept per side: LONG first.
constexpr std::string_view kLeverageSides[] = {"LONG", "SHORT"};

SignedCall form_post(std::string_view path, std::string body) {
    return SignedCall{"POST", std::string(path), "", std::move(body)};
}

}  // namespace

// Splits an order by the cached size of the opposite side. A buy of 5 against a short of 3 gives
// {3, SHORT} then {2, LONG}; against a short of 8 it gives only {5, SHORT}; with no short, only
// {5, LONG}. The legs add up to total, and a total of zero or less gives none.
std::vector<OrderLeg> order_legs(std::int64_t total, const SideSizes& sizes, bool is_buy) {
    std::vector<OrderLeg> legs;
    if (total <= 0) return legs;
    const double opposite = is_buy ? sizes.short_size : sizes.long_size;
    // std::clamp needs its lower bound not to exceed the upper one, which the early return for
    // total <= 0 guarantees.
    const std::int64_t close = std::clamp<std::int64_t>(whole_contracts(opposite, 1.0), 0, total);
    if (close > 0) legs.push_back({close, is_buy ? "SHORT" : "LONG"});
    if (const std::int64_t rest = total - close; rest > 0) legs.push_back({rest, is_buy ? "LONG" : "SHORT"});
    return legs;
}

SignedCall leg_call(const LimitOrder& order, const OrderLeg& leg) {
    // The fields are written in alphabetical order. The futures signer sorts the query but signs
    // the body exactly as given, so whatever order is chosen here is the order that gets signed.
    return form_post(kCreatePath, "orderSide=" + std::string(order.is_buy ? "BUY" : "SELL") +
                                      "&orderType=LIMIT&origQty=" + std::to_string(leg.contracts) +
                                      "&positionSide=" + std::string(leg.position_side) + "&price=" +
                                      order.price_text + "&symbol=" + order.symbol + "&timeInForce=GTC");
}

// The order side is the reverse of the position side: a long is closed by SELL on LONG, a short by
// BUY on SHORT.
SignedCall close_position_call(std::string_view symbol, bool is_long, std::int64_t contracts) {
    return form_post(kCreatePath, "orderSide=" + std::string(is_long ? "SELL" : "BUY") +
                                      "&orderType=MARKET&origQty=" + std::to_string(contracts) +
                                      "&positionSide=" + std::string(is_long ? "LONG" : "SHORT") +
                                      "&symbol=" + std::string(symbol));
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage,
                             std::string_view position_side) {
    return form_post("/future/user/v1/position/adjust-leverage",
                     "leverage=" + std::to_string(leverage) + "&positionSide=" + std::string(position_side) +
                         "&symbol=" + std::string(symbol));
}

SignedCall cancel_order_call(std::string_view order_id) {
    return form_post("/future/trade/v1/order/cancel", "orderId=" + std::string(order_id));
}

std::optional<std::string> leg_order_id(const json::value& payload) { return order_id_text(&payload); }

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // The symbol is pasted into the form body without escaping, so it has to be a plain value
    // before any call is built.
    if (auto plain = plain_value(order.symbol); !plain) co_return plain.error();
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    // Text that does not parse counts as 0 and is refused below, before anything is sent.
    const std::int64_t total = whole_contracts(parse_decimal(*contracts).value_or(0.0), 1.0);
    if (total <= 0) co_return Error{"меньше одного контракта (1)"};
    // With no cached sizes both sides count as zero, so the whole order becomes one leg on its own
    // side.
    const auto legs =
        order_legs(total, session.caches().side_sizes(order.symbol).value_or(SideSizes{}), order.is_buy);
    std::optional<std::string> id;
    // Each leg waits for the previous reply, so the reducing part goes out first. If that one
    // fails, nothing was placed and its plain error is enough.
    for (std::size_t i = 0; i < legs.size(); ++i) {
        auto reply = co_await send_call(session, leg_call(order, legs[i]));
        if (!reply && i == 0) co_return reply.error();
        if (!reply) {
            // There are at most two legs, so a failure here is the second one and legs[0] is
            // already at the venue; id still holds its order id.
            co_return Error{reply.error().text + "; первая часть размещена: " +
                            std::to_string(legs[0].contracts) + " контр., id " + id.value_or("")};
        }
        id = leg_order_id(*reply);
    }
    co_return id;
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    if (auto plain = plain_value(close.symbol); !plain) co_return plain.error();
    const auto sizes = session.caches().side_sizes(close.symbol);
    const std::int64_t contracts =
        sizes ? whole_contracts(close.is_long ? sizes->long_size : sizes->short_size, 1.0) : 0;
    // Without a cached size there is nothing known to close, and an origQty of 0 is never sent.
    if (contracts <= 0) co_return Error{position_not_loaded_error()};
    co_return co_await send_call_accepted(session,
                                          close_position_call(close.symbol, close.is_long, contracts));
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    if (auto plain = plain_value(symbol); !plain) co_return plain.error();
    // Two separate requests: if SHORT is refused, the LONG leverage has already been changed.
    for (const std::string_view side : kLeverageSides) {
        auto sent = co_await send_call_accepted(session, set_leverage_call(symbol, leverage, side));
        if (!sent) co_return sent.error();
    }
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, [[maybe_unused]] std::string symbol,
                                                  std::string order_id) {
    // The order is found by its id alone, which goes unescaped into the body and so needs the
    // check.
    if (auto plain = plain_value(order_id); !plain) co_return plain.error();
    co_return co_await send_call_accepted(session, cancel_order_call(order_id));
}

}  // namespace dudovevo::xt
