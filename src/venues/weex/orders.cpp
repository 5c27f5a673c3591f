/*
 * Builds the signed calls that place, close and cancel orders and set the leverage, sends them and
 * reads the answers. The functions ending in _call only build and send nothing. Each coroutine
 * builds its call, sends it through the session and turns the answer into a result, returning the
 * first error it meets. The session is held by reference throughout, so it must outlive the
 * coroutine.
 */
#include "venues/weex/orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/client_lookups.hpp"
#include "venues/order_values.hpp"
#include "venues/weex/answers.hpp"

namespace dudovevo::weex {

namespace json = boost::json;

namespace {

// The venue takes client order ids of at most 32 characters.
constexpr std::size_t kClientOrderIdChars = 32;

// The answer's content is not looked at: success means only that signed_request reported no error.
// `call` is taken by value so that it lives in the coroutine's frame while the request is under
// way.
boost::asio::awaitable<Result<void>> send_discarding(VenueSession& session, SignedCall call) {
    auto answer = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!answer) co_return answer.error();
    co_return Result<void>{};
}

}  // namespace

Result<SignedCall> place_limit_call(const VenueSession& session, const LimitOrder& order,
                                    std::string_view client_order_id) {
    auto amount = order_amount(order.quantity_text);
    if (!amount) return amount.error();
    // Checked before the body is built, because the contract count below is worked out from what
    // the session holds.
    auto ready = contract_specs_ready(session);
    if (!ready) return ready.error();
    // The prefix goes on before the cut, so a long id loses its end: of 32 characters the last 2
    // are dropped, while one of 10 is kept whole and gives 12.
    const std::string client_id = ("vn" + std::string(client_order_id)).substr(0, kClientOrderIdChars);
    const json::object body{{"symbol", order.symbol},
                            {"side", order.is_buy ? "BUY" : "SELL"},
                            {"positionSide", position_side_of(session, order.symbol, order.is_buy)},
                            {"type", "LIMIT"},
                            {"timeInForce", "GTC"},
                            {"quantity", contracts_text(session, order.symbol, *amount)},
                            {"price", order.price_text},
                            {"newClientOrderId", client_id}};
    return SignedCall{"POST", "/capi/v3/order", "", write_json_sorted(body)};
}

SignedCall close_position_call(std::string_view symbol) {
    const json::object body{{"symbol", symbol}};
    return SignedCall{"POST", "/capi/v3/closePositions", "", write_json_sorted(body)};
}

SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    // The leverage travels as text, 10 as "10", and this call also sets the symbol to crossed
    // margin.
    const json::object body{
        {"crossLeverage", std::to_string(leverage)}, {"marginType", "CROSSED"}, {"symbol", symbol}};
    return SignedCall{"POST", "/capi/v3/account/leverage", "", write_json_sorted(body)};
}

Result<SignedCall> cancel_order_call(std::string_view order_id) {
    // The id goes into the query below without escaping, so it has to pass this check first.
    auto id = plain_value(order_id);
    if (!id) return id.error();
    return SignedCall{"DELETE", "/capi/v3/order", "orderId=" + std::string(order_id), ""};
}

std::optional<std::string> read_place_reply(const json::value& answer) {
    std::string id = json_text(json_member(answer, "orderId"));
    // An answer without an id is no error here; the caller sees an accepted order whose id is
    // unknown.
    if (id.empty()) return std::nullopt;
    return id;
}

Result<void> read_close_reply(const json::value& answer) {
    // The answer itself must be the list; one that is no list holds no failed element and counts
    // as success.
    const auto failed = find_failed_element(&answer);
    if (failed) return Error{json_text(json_member(*failed, "errorMessage"))};
    return {};
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // A new client order id is drawn for each call, even when building the request then fails.
    auto call = place_limit_call(session, order, session.next_client_order_id());
    if (!call) co_return call.error();
    auto answer = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!answer) co_return answer.error();
    co_return read_place_reply(*answer);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    const SignedCall call = close_position_call(close.symbol);
    auto answer = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!answer) co_return answer.error();
    // A request that went through can still fail here, when one element of the answer reports a
    // failure.
    co_return read_close_reply(*answer);
}

boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage) {
    SignedCall call = set_leverage_call(symbol, leverage);
    co_return co_await send_discarding(session, std::move(call));
}

// The unnamed text is the symbol, which this venue's call does not need: the order id alone picks
// the order.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string, std::string order_id) {
    auto call = cancel_order_call(order_id);
    if (!call) co_return call.error();
    co_return co_await send_discarding(session, std::move(*call));
}

}  // namespace dudovevo::weex
