/*
 * Places, sells and lists spot orders through the session. Pure functions build the requests and
 * read the replies, and the coroutines at the end join them with the sending and pass on the first
 * error. The open-orders method is the same one the perpetual account uses, so the rows must be
 * told apart by instrument name.
 */
#include "venues/cdc/spot_orders.hpp"

#include <boost/json/object.hpp>
#include <utility>

#include "core/json.hpp"
#include "venues/reply_rules.hpp"
#include "venues/spot_order_parts.hpp"

namespace dudovevo::cdc {

namespace json = boost::json;

namespace {

constexpr std::string_view kCreatePath = "private/create-order";

}  // namespace

// The quantity text goes out as given; unlike the perpetual order it needs no conversion to
// contracts and so cannot fail here.
SignedCall spot_place_call(const LimitOrder& order) {
    const json::object body{{"instrument_name", order.symbol},
                            {"side", order.is_buy ? "BUY" : "SELL"},
                            {"type", "LIMIT"},
                            {"price", order.price_text},
                            {"quantity", order.quantity_text},
                            {"time_in_force", "GOOD_TILL_CANCEL"}};
    return SignedCall{"POST", std::string(kCreatePath), "", write_json_sorted(body)};
}

SignedCall spot_sell_call(std::string_view symbol, std::string_view quantity_text) {
    // A market order carries no price or time in force, just the quantity to sell.
    const json::object body{
        {"instrument_name", symbol}, {"side", "SELL"}, {"type", "MARKET"}, {"quantity", quantity_text}};
    return SignedCall{"POST", std::string(kCreatePath), "", write_json_sorted(body)};
}

SignedCall spot_open_orders_call() { return SignedCall{"POST", "private/get-open-orders", "", ""}; }

SpotPlaced read_spot_place_reply(const json::value& payload) {
    // The status is fixed to "NEW" and not read from the reply; an accepted order may still lack
    // an id.
    SpotPlaced placed{std::nullopt, "NEW"};
    std::string id = json_text(json_member(payload, "order_id"));
    if (!id.empty()) placed.order_id = std::move(id);
    return placed;
}

bool is_cdc_limit_order_row(const json::value& row) {
    // Spot names join their two currencies with an underscore, as in BTC_USDT, while perpetual
    // names such as BTCUSD-PERP have none. Without this test perpetual orders would be listed as
    // spot.
    return reply::is_string(json_member(row, "order_type"), "LIMIT") &&
           json_text(json_member(row, "instrument_name")).find('_') != std::string::npos;
}

std::optional<OrderRow> read_cdc_open_order(const json::value& row, std::uint32_t connection_id) {
    if (!is_cdc_limit_order_row(row)) return std::nullopt;
    // Prices come from limit_price, and the last value is the part not yet filled: quantity 3 with
    // cumulative_quantity 1 gives 2.
    return new_order_row(
        connection_id, json_text(json_member(row, "order_id")),
        json_text(json_member(row, "instrument_name")), reply::is_string(json_member(row, "side"), "BUY"),
        json_number(json_member(row, "limit_price")),
        json_number(json_member(row, "quantity")) - json_number(json_member(row, "cumulative_quantity")));
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // The symbol is noted before the request goes out, so it stays noted even when the order is
    // refused.
    pairs.note_spot_symbol(order.symbol);
    // The call owns its texts, so they remain valid while the coroutine waits for the answer.
    const SignedCall call = spot_place_call(order);
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    co_return read_spot_place_reply(*payload);
}

// Symbol and quantity are taken by value so that they survive until the suspended coroutine is
// first resumed.
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    const SignedCall call = spot_sell_call(symbol, quantity_text);
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    // Success says the request was accepted, not how much was sold or at what price; nothing from
    // the payload is returned.
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id) {
    const SignedCall call = spot_open_orders_call();
    auto payload = co_await session.signed_request(call.method, call.path, call.query, call.body);
    if (!payload) co_return payload.error();
    // Rows the reader returns empty for are left out of the result.
    auto rows = read_resting_rows(json_member(*payload, "data"), [connection_id](const json::value& row) {
        return read_cdc_open_order(row, connection_id);
    });
    // A payload whose rows cannot be read is reported as an error and not as an empty list, which
    // would look like having no open orders.
    if (!rows) co_return rows.error();
    // The flag is fixed to false: the call asks for no page size, so there is no row count to
    // compare against.
    co_return OpenOrderList{std::move(*rows), false};
}

}  // namespace dudovevo::cdc
