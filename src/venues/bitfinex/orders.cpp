/*
 * Builds, sends and reads derivatives orders: a limit order, a reduce-only market close and a
 * cancel. The call builders turn their input into a POST with a sorted JSON body, and the
 * coroutines send it through the session and pass failures on as error results. Close and cancel
 * look for a refusal through send_checked, while placing leaves that to read_place_reply, which
 * also takes out the order id.
 */
#include "venues/bitfinex/orders.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/bitfinex/answers.hpp"
#include "venues/client_lookups.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::bitfinex {

namespace json = boost::json;

namespace {

constexpr std::string_view kSubmitPath = "/v2/auth/w/order/submit";

// The amount of an order: the contracts, negative for a sell.
Result<std::string> signed_contracts(const VenueSession& session, std::string_view symbol,
                                     std::string_view quantity_text, bool sell) {
    // The quantity text is parsed first, so an unreadable one fails before the contract specs are
    // looked at.
    auto amount = order_amount(quantity_text);
    if (!amount) return amount.error();
    // This must precede contracts_text, which converts the amount with the session's contract
    // data.
    auto ready = contract_specs_ready(session);
    if (!ready) return ready.error();
    const std::string contracts = contracts_text(session, symbol, *amount);
    // The sign is put on the finished text: "2" contracts sold become "-2", with no further number
    // formatting.
    return sell ? "-" + contracts : contracts;
}

// A refusal inside a successful reply is still a refusal.
boost::asio::awaitable<Result<json::value>> send_checked(VenueSession& session, SignedCall call) {
    // The call is a by-value parameter, so its strings live in the coroutine frame until the reply
    // arrives.
    auto answer = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!answer) co_return answer.error();
    co_return bitfinex_reply_error(std::move(*answer));
}

// Null, a non-array and a short array all give null, so lookups can be chained without a check
// between them.
const json::value* element(const json::value* v, std::size_t i) {
    const json::array* list = v != nullptr ? v->if_array() : nullptr;
    return list != nullptr && list->size() > i ? &(*list)[i] : nullptr;
}

}  // namespace

Result<SignedCall> place_limit_call(const VenueSession& session, const LimitOrder& order) {
    auto amount = signed_contracts(session, order.symbol, order.quantity_text, !order.is_buy);
    if (!amount) return amount.error();
    const json::object body{{"type", "LIMIT"},
                            {"symbol", order.symbol},
                            {"amount", std::move(*amount)},
                            {"price", order.price_text},
                            {"lev", order.leverage}};
    return SignedCall{"POST", std::string(kSubmitPath), "", write_json_sorted(body)};
}

Result<SignedCall> close_position_call(const VenueSession& session, const MarketClose& close) {
    // Closing a long means selling, so is_long serves as the sell flag: a long of 2 contracts
    // sends "-2", a short of 2 sends "2".
    auto amount = signed_contracts(session, close.symbol, close.quantity_text, close.is_long);
    if (!amount) return amount.error();
    // 1024: reduce only.
    const json::object body{
        {"amount", std::move(*amount)}, {"flags", 1024}, {"symbol", close.symbol}, {"type", "MARKET"}};
    return SignedCall{"POST", std::string(kSubmitPath), "", write_json_sorted(body)};
}

Result<SignedCall> cancel_order_call(std::string_view order_id) {
    // An id that cannot be read as an integer ends here, before anything is sent.
    auto id = integer_order_id(order_id);
    if (!id) return id.error();
    const json::object body{{"id", *id}};
    return SignedCall{"POST", "/v2/auth/w/order/cancel", "", write_json_sorted(body)};
}

Result<std::optional<std::string>> read_place_reply(json::value answer) {
    auto checked = bitfinex_reply_error(std::move(answer));
    if (!checked) return checked.error();
    const json::value* orders = element(&*checked, 4);
    // The refusal check has passed by now, so a reply of another shape is a success without an id.
    // Callers must not take the empty value for a failed order.
    if (orders == nullptr || !orders->is_array()) return std::optional<std::string>();
    const json::value* first = element(orders, 0);
    if (first == nullptr || !first->is_array()) return std::optional<std::string>();
    std::string id = json_text(element(first, 0));
    if (id.empty()) return std::optional<std::string>();
    return std::optional<std::string>(std::move(id));
}

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order) {
    auto call = place_limit_call(session, order);
    if (!call) co_return call.error();
    // Sent directly rather than through send_checked, because read_place_reply makes the same
    // refusal check.
    auto answer = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!answer) co_return answer.error();
    co_return read_place_reply(std::move(*answer));
}

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    auto call = close_position_call(session, close);
    if (!call) co_return call.error();
    auto answer = co_await send_checked(session, std::move(*call));
    if (!answer) co_return answer.error();
    co_return Result<void>{};
}

// Succeeds at once; place_limit_call sends the leverage as "lev" in the order itself.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession&, std::string, std::uint32_t) {
    co_return Result<void>{};
}

// The symbol goes unused because the request names the order by its id alone.
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string, std::string order_id) {
    auto call = cancel_order_call(order_id);
    if (!call) co_return call.error();
    auto answer = co_await send_checked(session, std::move(*call));
    if (!answer) co_return answer.error();
    co_return Result<void>{};
}

}  // namespace dudovevo::bitfinex
