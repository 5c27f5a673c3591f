/*
 * Builds and sends the order requests: place, close, set leverage and cancel. Pure builder
 * functions make the request, and the coroutines check the input, call a builder and send the
 * result through the session. Input that fails a check ends with its error text before any request
 * goes out. Orders travel as a JSON body, while leverage and cancel carry their parameters in the
 * query with an empty body.
 */
#include "venues/phemex/orders.hpp"

#include <boost/json/object.hpp>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::phemex {

namespace json = boost::json;

namespace {

SignedCall post(std::string path, const json::object& body) {
    // The body becomes text once, here, because the signature is computed over the body text
    // itself and must match what is sent.
    return SignedCall{"POST", std::move(path), "", write_json_sorted(body)};
}

}  // namespace

SignedCall limit_order_call(const LimitOrder& order, std::string_view contracts,
                            std::string_view client_order_id) {
    // The quantity arrives already converted to contracts; the price text goes out as given.
    return post("/g-orders", {{"clOrdID", client_order_id},
                              {"symbol", order.symbol},
                              {"side", order.is_buy ? "Buy" : "Sell"},
                              {"ordType", "Limit"},
                              {"priceRp", order.price_text},
                              {"orderQtyRq", contracts},
                              {"posSide", "Merged"},
                              {"timeInForce", "GoodTillCancel"}});
}

SignedCall close_position_call(const MarketClose& close, std::string_view client_order_id) {
    // Closing a long sells and closing a short buys. reduceOnly keeps a quantity larger than the
    // position from opening the opposite side, and ImmediateOrCancel leaves no unfilled rest on
    // the book.
    return post("/g-orders", {{"clOrdID", client_order_id},
                              {"ordType", "Market"},
                              {"orderQtyRq", close.quantity_text},
                              {"posSide", "Merged"},
                              {"reduceOnly", true},
                              {"side", close.is_long ? "Sell" : "Buy"},
                              {"symbol", close.symbol},
                              {"timeInForce", "ImmediateOrCancel"}});
}

Result<SignedCall> set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    const auto plain_symbol = plain_value(symbol);
    if (!plain_symbol) return plain_symbol.error();
    // The values are joined without encoding, hence the check above. Leverage 10 on BTCUSDT gives
    // "leverageRr=10&symbol=BTCUSDT".
    return SignedCall{"PUT", "/g-positions/leverage",
                      "leverageRr=" + std::to_string(leverage) + "&symbol=" + std::string(*plain_symbol), ""};
}

Result<SignedCall> cancel_order_call(std::string_view symbol, std::string_view order_id) {
    // The id is checked before the symbol, so when both are bad the error names the id.
    const auto plain_id = plain_value(order_id);
    if (!plain_id) return plain_id.error();
    const auto plain_symbol = plain_value(symbol);
    if (!plain_symbol) return plain_symbol.error();
    return SignedCall{
        "DELETE", "/g-orders/cancel",
        "orderID=" + std::string(*plain_id) + "&posSide=Merged&symbol=" + std::string(*plain_symbol), ""};
}

std::optional<std::string> limit_order_id(const json::value& payload) {
    return order_id_text(json_member(&payload, "orderID"));
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    // Recorded before sending: if the reply is lost, the order may still rest on the venue, and
    // the open-order read must ask for its symbol. A refused order leaves the symbol recorded too.
    session.caches().add_order_symbol(order.symbol);
    auto reply =
        co_await send_call(session, limit_order_call(order, *contracts, session.next_client_order_id()));
    if (!reply) co_return reply.error();
    // A reply without a usable id is still a success with no id, because the venue accepted the
    // order.
    co_return limit_order_id(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    // The quantity text goes out as it is, so it is checked here.
    if (auto amount = order_amount(close.quantity_text); !amount) co_return amount.error();
    co_return co_await send_call_accepted(session,
                                          close_position_call(close, session.next_client_order_id()));
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    // The builder copies both values into the call, so nothing in it points back to the
    // parameters.
    auto call = set_leverage_call(symbol, leverage);
    if (!call) co_return call.error();
    co_return co_await send_call_accepted(session, std::move(*call));
}

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id) {
    auto call = cancel_order_call(symbol, order_id);
    if (!call) co_return call.error();
    co_return co_await send_call_accepted(session, std::move(*call));
}

}  // namespace dudovevo::phemex
