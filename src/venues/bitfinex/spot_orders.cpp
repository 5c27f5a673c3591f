/*
 * Places spot limit orders, sells at market and lists resting spot orders through the session's
 * signed requests. The order bodies use the "EXCHANGE" types and send the quantity text as given,
 * without the contract conversion of derivatives orders. Both order routes look for a refusal
 * inside a successful reply: placing through read_place_reply, the market sell through
 * bitfinex_reply_error.
 */
#include "venues/bitfinex/spot_orders.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cmath>
#include <utility>

#include "core/json.hpp"
#include "venues/bitfinex/answers.hpp"
#include "venues/bitfinex/orders.hpp"
#include "venues/spot_order_parts.hpp"

namespace dudovevo::bitfinex {

namespace json = boost::json;

namespace {

constexpr std::string_view kSubmitPath = "/v2/auth/w/order/submit";

// Gives null past the end, so an optional trailing field can be read from a short row.
const json::value* element(const json::array& row, std::size_t i) {
    return i < row.size() ? &row[i] : nullptr;
}

}  // namespace

SignedCall spot_place_call(const LimitOrder& order) {
    // The amount's sign gives the side: "0.5" buys and "-0.5" sells, so the quantity text itself
    // must carry no sign.
    const json::object body{{"type", "EXCHANGE LIMIT"},
                            {"symbol", order.symbol},
                            {"amount", order.is_buy ? order.quantity_text : "-" + order.quantity_text},
                            {"price", order.price_text}};
    return SignedCall{"POST", std::string(kSubmitPath), "", write_json_sorted(body)};
}

SignedCall spot_sell_call(std::string_view symbol, std::string_view quantity_text) {
    const json::object body{
        {"type", "EXCHANGE MARKET"}, {"symbol", symbol}, {"amount", "-" + std::string(quantity_text)}};
    return SignedCall{"POST", std::string(kSubmitPath), "", write_json_sorted(body)};
}

// The body is left empty here; sign() puts "{}" in place of an empty body.
SignedCall spot_open_orders_call() { return SignedCall{"POST", "/v2/auth/r/orders", "", ""}; }

std::optional<OrderRow> read_bitfinex_open_order(const json::value& row, std::uint32_t connection_id) {
    const json::array* fields = row.if_array();
    // Nine fields are needed because index 8 is read directly below; the price at index 16 goes
    // through the checked element() instead.
    if (fields == nullptr || fields->size() < 9) return std::nullopt;
    const json::value& type = (*fields)[8];
    // Keeps spot limit orders only; a derivatives order, placed with type "LIMIT", is dropped
    // here.
    if (!type.is_string() || type.get_string() != "EXCHANGE LIMIT") return std::nullopt;
    // An amount of -0.25 becomes a sell row with 0.25, its side taken from the sign and its size
    // from the absolute value.
    const double amount = json_number(element(*fields, 6));
    return new_order_row(connection_id, json_text(element(*fields, 0)), json_text(element(*fields, 3)),
                         amount > 0, json_number(element(*fields, 16)), std::fabs(amount));
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // Noted before the request goes out, so the symbol is recorded even if the order then fails.
    pairs.note_spot_symbol(order.symbol);
    const SignedCall call = spot_place_call(order);
    auto answer = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!answer) co_return answer.error();
    auto id = read_place_reply(std::move(*answer));
    if (!id) co_return id.error();
    // The "NEW" status is set here, not read from the reply, and the id may be empty when the
    // reply named no order.
    co_return SpotPlaced{std::move(*id), "NEW"};
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    const SignedCall call = spot_sell_call(symbol, quantity_text);
    auto answer = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!answer) co_return answer.error();
    auto checked = bitfinex_reply_error(std::move(*answer));
    if (!checked) co_return checked.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id) {
    const SignedCall call = spot_open_orders_call();
    auto answer = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!answer) co_return answer.error();
    // The rows are read from the answer held in this frame; the connection id is captured by value
    // to stamp each row.
    auto rows = read_resting_rows(&*answer, [connection_id](const json::value& row) {
        return read_bitfinex_open_order(row, connection_id);
    });
    if (!rows) co_return rows.error();
    co_return OpenOrderList{std::move(*rows), false};
}

}  // namespace dudovevo::bitfinex
