/*
 * Places, cancels and closes COIN-M orders and sets the leverage. The work is split in two: plain
 * functions check the input and build a signed call or read an answer, and the coroutines send
 * those calls and pass errors on. A refused input therefore ends before its order request goes
 * out. Closing takes two requests, because the order is built from the position the venue has just
 * reported.
 */
#include "venues/binance/coinm_orders.hpp"

#include <boost/json/array.hpp>
#include <cmath>
#include <utility>

#include "core/decimal_format.hpp"
#include "core/json.hpp"
#include "venues/binance/answers.hpp"
#include "venues/order_values.hpp"

namespace dudovevo::binance {

namespace json = boost::json;

namespace {

constexpr std::string_view kCoinmOrderPath = "/dapi/v1/order";

std::string side_text(bool buy) { return buy ? "BUY" : "SELL"; }

// The call is taken by value so that its strings live in this coroutine's frame while the request
// is pending.
boost::asio::awaitable<Result<json::value>> send(VenueSession& session, SignedCall call) {
    co_return co_await session.signed_request(call.method, call.path, call.query, call.body);
}

}  // namespace

double coinm_contract_value(std::string_view symbol) { return symbol.starts_with("BTCUSD") ? 100.0 : 10.0; }

Result<SignedCall> coinm_place_limit_call(const LimitOrder& order) {
    // The symbol is joined into the query as it stands, so it has to pass plain_value first.
    auto symbol = plain_value(order.symbol);
    if (!symbol) return symbol.error();
    auto amount = order_amount(order.quantity_text);
    if (!amount) return amount.error();
    const double value = coinm_contract_value(order.symbol);
    // A price that does not parse counts as 0, which makes the order worth 0.
    const double price = parse_decimal(order.price_text).value_or(0.0);
    // 0.01 coins at 50000 are worth 500 USD, which is 5 contracts of 100 USD.
    const std::int64_t contracts = whole_contracts(price * *amount, value);
    if (contracts <= 0) return Error{"на COIN-M минимум 1 контракт = $" + json_double_text(value)};
    return SignedCall{"POST", std::string(kCoinmOrderPath),
                      "symbol=" + order.symbol + "&side=" + side_text(order.is_buy) +
                          "&type=LIMIT&timeInForce=GTC&quantity=" + std::to_string(contracts) +
                          "&price=" + order.price_text,
                      ""};
}

Result<SignedCall> coinm_set_leverage_call(std::string_view symbol, std::uint32_t leverage) {
    auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    return SignedCall{"POST", "/dapi/v1/leverage",
                      "symbol=" + std::string(symbol) + "&leverage=" + std::to_string(leverage), ""};
}

// Both texts end up in the query unescaped, so each is checked before the call is built.
Result<SignedCall> coinm_cancel_order_call(std::string_view symbol, std::string_view order_id) {
    auto plain_symbol = plain_value(symbol);
    if (!plain_symbol) return plain_symbol.error();
    auto plain_id = plain_value(order_id);
    if (!plain_id) return plain_id.error();
    return SignedCall{"DELETE", std::string(kCoinmOrderPath),
                      "symbol=" + std::string(symbol) + "&orderId=" + std::string(order_id), ""};
}

// A missing order id arrives as an empty text, which keep_open_order_id turns into none.
std::optional<std::string> coinm_read_place_reply(const json::value& answer) {
    return keep_open_order_id(json_text(json_member(answer, "orderId")), answer);
}

bool is_one_way_position_for(const json::value& row, std::string_view symbol) {
    const auto* row_symbol = json_member(row, "symbol");
    const auto* side = json_member(row, "positionSide");
    return row_symbol != nullptr && row_symbol->is_string() && row_symbol->get_string() == symbol &&
           side != nullptr && side->is_string() && side->get_string() == "BOTH";
}

// Three outcomes have to be kept apart: an error, success with nothing to close, and success with
// an order to send.
Result<std::optional<SignedCall>> coinm_close_call(const json::value& position_risk,
                                                   std::string_view symbol) {
    auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    const json::value* row = nullptr;
    if (const json::array* rows = position_risk.if_array()) {
        for (const json::value& candidate : *rows) {
            // Hedge-mode rows of the same symbol are passed over; the first one-way row is taken.
            if (is_one_way_position_for(candidate, symbol)) {
                row = &candidate;
                break;
            }
        }
    }
    if (row == nullptr) return Error{"нет открытой позиции"};
    const double amount = read_position_amt(row);
    if (amount == 0) return std::optional<SignedCall>();
    return std::optional<SignedCall>(SignedCall{
        "POST", std::string(kCoinmOrderPath),
        "symbol=" + std::string(symbol) + "&side=" + side_text(amount < 0) + "&type=MARKET&quantity=" +
            std::to_string(whole_contracts(std::fabs(amount), 1.0)) + "&reduceOnly=true",
        ""});
}

boost::asio::awaitable<Result<std::optional<std::string>>> coinm_place_limit_order(VenueSession& session,
                                                                                   LimitOrder order) {
    auto call = coinm_place_limit_call(order);
    if (!call) co_return call.error();
    auto answer = co_await send(session, std::move(*call));
    if (!answer) co_return answer.error();
    // Success without an id means that the answer shows no resting order, for example one filled
    // at once. Callers must not take it for a failure.
    co_return coinm_read_place_reply(*answer);
}

boost::asio::awaitable<Result<void>> coinm_close_position(VenueSession& session, MarketClose close) {
    // Checked here as well as in coinm_close_call, so that a bad symbol does not cost a position
    // request.
    auto plain = plain_value(close.symbol);
    if (!plain) co_return plain.error();
    // The request names no symbol; coinm_close_call picks the row out of the reply.
    SignedCall read{"GET", std::string(kCoinmPositionRiskPath), "", ""};
    auto positions = co_await send(session, std::move(read));
    if (!positions) co_return positions.error();
    auto call = coinm_close_call(*positions, close.symbol);
    if (!call) co_return call.error();
    // The Result was checked above, so this tests the optional inside it. A flat position counts
    // as closed and no order is sent.
    if (!*call) co_return Result<void>{};
    auto answer = co_await send(session, std::move(**call));
    if (!answer) co_return answer.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> coinm_set_leverage(VenueSession& session, std::string symbol,
                                                        std::uint32_t leverage) {
    auto call = coinm_set_leverage_call(symbol, leverage);
    if (!call) co_return call.error();
    auto answer = co_await send(session, std::move(*call));
    // Success rests on the request alone; the content of the answer is not looked at.
    if (!answer) co_return answer.error();
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> coinm_cancel_order(VenueSession& session, std::string symbol,
                                                        std::string order_id) {
    auto call = coinm_cancel_order_call(symbol, order_id);
    if (!call) co_return call.error();
    auto answer = co_await send(session, std::move(*call));
    if (!answer) co_return answer.error();
    co_return Result<void>{};
}

}  // namespace dudovevo::binance
