/*
 * Builds and sends the KuCoin futures order calls: limit order, market close and cancel. The
 * *_call functions only build a SignedCall and touch no session, while the coroutines take the
 * time from the session, send the call and read the reply. Quantities arrive as base-unit text and
 * must become whole contracts before a limit order is built.
 */
#include "venues/kucoin/orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::kucoin {

namespace json = boost::json;

// The price goes out as the given text, so its digits are not changed by a trip through double;
// the size is an integer count of contracts. The client order id is the given time in
// milliseconds.
SignedCall place_limit_call(const LimitOrder& order, std::int64_t contracts, std::int64_t now_ms) {
    return post_json_call("/api/v1/orders", {{"clientOid", std::to_string(now_ms)},
                                             {"side", order.is_buy ? "buy" : "sell"},
                                             {"symbol", order.symbol},
                                             {"type", "limit"},
                                             {"price", order.price_text},
                                             {"size", contracts},
                                             {"leverage", order.leverage},
                                             {"timeInForce", "GTC"}});
}

// With "closeOrder" set the venue closes the whole position itself, so neither side nor size is
// sent.
SignedCall close_position_call(std::string_view symbol, std::int64_t now_ms) {
    return post_json_call("/api/v1/orders", {{"clientOid", std::to_string(now_ms)},
                                             {"closeOrder", true},
                                             {"symbol", symbol},
                                             {"type", "market"}});
}

Result<SignedCall> cancel_order_call(std::string_view order_id) {
    // The id becomes part of the URL path, so plain_value has to accept it first; its error goes
    // back to the caller and no call is built.
    const auto plain = plain_value(order_id);
    if (!plain) return plain.error();
    return SignedCall{"DELETE", "/api/v1/orders/" + std::string(*plain), "", ""};
}

// An empty result means the reply named no order id as text. The order was still accepted, so this
// is not an error.
std::optional<std::string> read_place_reply(const json::value& payload) {
    const auto* id = json_member(payload, "orderId");
    if (id == nullptr || !id->is_string()) return std::nullopt;
    return std::string(id->get_string());
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // The conversion can fail, and then nothing has been sent to the venue.
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    auto reply = co_await send_call(
        session, place_limit_call(order, whole_contracts_of(*contracts), session.local_now_ms()));
    if (!reply) co_return reply.error();
    co_return read_place_reply(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    co_return co_await send_call_accepted(session, close_position_call(close.symbol, session.local_now_ms()));
}

// The venue keeps no leverage per symbol to set: the order carries it.
boost::asio::awaitable<Result<void>> set_leverage([[maybe_unused]] VenueSession& session,
                                                  [[maybe_unused]] std::string symbol,
                                                  [[maybe_unused]] std::uint32_t leverage) {
    // Succeeds without a request, so a caller can set leverage before an order on this venue as on
    // others.
    co_return Result<void>{};
}

// KuCoin finds the order by its id alone, so the symbol goes unused.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, [[maybe_unused]] std::string symbol,
                                                  std::string order_id) {
    auto call = cancel_order_call(order_id);
    if (!call) co_return call.error();
    co_return co_await send_call_accepted(session, std::move(*call));
}

}  // namespace dudovevo::kucoin
