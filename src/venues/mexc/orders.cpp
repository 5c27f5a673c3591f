/*
 * Places, closes and cancels MEXC futures orders. The *_call functions only build signed requests
 * and the read_* functions only interpret payloads; the coroutines join them, first converting the
 * quantity to contracts or the id to an integer, then sending, then reading the reply. Invalid
 * input therefore ends in an error before a request is made. Opening and closing share one path
 * and are told apart by the side code.
 */
#include "venues/mexc/orders.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/order_steps.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::mexc {

namespace json = boost::json;

namespace {

constexpr std::string_view kCreatePath = "/api/v1/private/order/create";

// A decimal text as a JSON number; 0 when it does not parse or overflows.
json::value number_of(std::string_view text) { return json::value(json_number_text(text)); }

// A float member written as a float, so a whole value keeps its ".0".
std::string float_text(double value) {
    std::string text = json_double_text(value);
    // A point or an exponent already marks a float, and the "n" catches "nan" and "inf", so
    // nothing is added to those. 5 becomes "5.0", while "2.5" and "1e21" stay.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

// This call only opens: side 1 opens a long, side 3 a short. Closing uses 4 and 2 in
// close_position_call. The volume is given in contracts, not in the order's own quantity.
SignedCall place_limit_call(const LimitOrder& order, std::string_view contracts) {
    return post_json_call(std::string(kCreatePath), {{"symbol", order.symbol},
                                                     {"price", number_of(order.price_text)},
                                                     {"vol", number_of(contracts)},
                                                     {"leverage", order.leverage},
                                                     {"side", order.is_buy ? 1 : 3},
                                                     {"sideType", order.is_buy ? "buy" : "sell"},
                                                     {"type", 1},
                                                     {"openType", 2},
                                                     {"positionType", "both"}});
}

// Closing trades against the position: a long is closed by a sell with side 4, a short by a buy
// with side 2. reduceOnly keeps the order from opening a position the other way.
SignedCall close_position_call(std::string_view symbol, bool is_long, std::string_view contracts) {
    const json::object body{{"openType", 2},
                            {"positionType", "both"},
                            {"price", 0},
                            {"reduceOnly", true},
                            {"side", is_long ? 4 : 2},
                            {"sideType", is_long ? "sell" : "buy"},
                            {"symbol", symbol},
                            {"type", 5}};
    // "vol" sorts after every other key: the float goes last, in its own form.
    std::string text = write_json_sorted(body);
    // Drops the closing brace so that one more member fits in: a text ending in "type":5} ends in
    // "type":5,"vol":3.0} for 3 contracts. The comma is right only because the body is never
    // empty, and a new key that sorts after "vol" would break the order.
    text.pop_back();
    text += ",\"vol\":" + float_text(json_number_text(contracts)) + "}";
    return SignedCall{"POST", std::string(kCreatePath), "", std::move(text)};
}

SignedCall cancel_order_call(std::uint64_t order_id) {
    // The venue takes a list of ids, so a single order goes as an array of one, such as [123].
    return SignedCall{"POST", "/api/v1/private/order/cancel", "", write_json_sorted(json::array{order_id})};
}

// A reply without an order id gives an empty optional, not an error; place_limit_order hands that
// on as a successful result, so callers must check for it.
std::optional<std::string> read_place_reply(const json::value& payload) {
    std::string id = json_text(json_member(payload, "orderId"));
    if (id.empty()) return std::nullopt;
    return id;
}

Result<void> read_cancel_reply(const json::value& payload) {
    const auto* list = payload.if_array();
    // One id was sent, so only the first element matters. An empty list or a payload that is not
    // an array leaves the pointer null.
    const json::value* element = list != nullptr && !list->empty() ? &list->front() : nullptr;
    const auto* code = json_member(element, "errorCode");
    if (json_number(code) != 0)
        return Error{json_text(code) + ": " + json_text(json_member(element, "errorMsg"))};
    return {};
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    // The conversion depends on the symbol's contract size, and its error is returned before
    // anything is sent.
    const auto contracts = order_contracts(session, order.symbol, order.quantity_text);
    if (!contracts) co_return contracts.error();
    auto reply = co_await send_call(session, place_limit_call(order, *contracts));
    if (!reply) co_return reply.error();
    co_return read_place_reply(*reply);
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    const auto contracts = order_contracts(session, close.symbol, close.quantity_text);
    if (!contracts) co_return contracts.error();
    // The caller learns only whether the close was accepted; no order id comes back from here.
    co_return co_await send_call_accepted(session,
                                          close_position_call(close.symbol, close.is_long, *contracts));
}

// The venue takes the leverage with each order.
boost::asio::awaitable<Result<void>> set_leverage([[maybe_unused]] VenueSession& session,
                                                  [[maybe_unused]] std::string symbol,
                                                  [[maybe_unused]] std::uint32_t leverage) {
    // Succeeds without a request. The value passed here is not kept, so the leverage that counts
    // is the one in each LimitOrder.
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, [[maybe_unused]] std::string symbol,
                                                  std::string order_id) {
    // The cancel body carries a number, so an id text that is not an integer fails here, before a
    // request.
    const auto id = integer_order_id(order_id);
    if (!id) co_return id.error();
    auto reply = co_await send_call(session, cancel_order_call(*id));
    if (!reply) co_return reply.error();
    // The reply carries a code for the order itself, so a call that went through can still report
    // a refused cancel.
    co_return read_cancel_reply(*reply);
}

}  // namespace dudovevo::mexc
