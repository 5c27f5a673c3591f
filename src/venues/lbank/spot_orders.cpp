/*
 * Places, sells, cancels and lists LBank spot orders. Parameters are put together as a query text,
 * and the signing step later moves them into the form body. Each builder checks its values before
 * joining them, and each coroutine returns a builder's error without sending. The open orders are
 * asked for symbol by symbol, so listing them depends on the symbols that SpotPairCache holds.
 */
#include "venues/lbank/spot_orders.hpp"

#include <optional>
#include <utility>

#include "core/json.hpp"
#include "venues/spot_order_parts.hpp"

namespace dudovevo::lbank {

namespace json = boost::json;

namespace {

constexpr std::string_view kCreatePath = "/v2/supplement/create_order.do";

}  // namespace

Result<SignedCall> spot_place_call(const LimitOrder& order) {
    // The values are joined into the query unescaped, so one that could split or alter it must be
    // refused first.
    auto plain = plain_query_values({order.symbol, order.price_text, order.quantity_text});
    if (!plain) return plain.error();
    // An order to buy 2 at 100 reads "symbol=btc_usdt&type=buy&price=100&quantity=2".
    std::string query = "symbol=" + order.symbol + "&type=" + (order.is_buy ? "buy" : "sell") +
                        "&price=" + order.price_text + "&quantity=" + order.quantity_text;
    return SignedCall{"POST", std::string(kCreatePath), std::move(query), ""};
}

// The sell goes to the same path as a limit order; the type "sell_market" makes it a market order,
// so no price is sent.
Result<SignedCall> spot_sell_call(std::string_view symbol, std::string_view quantity_text) {
    auto plain = plain_query_values({symbol, quantity_text});
    if (!plain) return plain.error();
    std::string query =
        "symbol=" + std::string(symbol) + "&type=sell_market&quantity=" + std::string(quantity_text);
    return SignedCall{"POST", std::string(kCreatePath), std::move(query), ""};
}

// LBank wants the symbol beside the order id, so both are checked and sent.
Result<SignedCall> spot_cancel_call(std::string_view symbol, std::string_view order_id) {
    auto plain = plain_query_values({symbol, order_id});
    if (!plain) return plain.error();
    std::string query = "symbol=" + std::string(symbol) + "&orderId=" + std::string(order_id);
    return SignedCall{"POST", "/v2/supplement/cancel_order.do", std::move(query), ""};
}

// Pages count from 1. The page length sent here must stay the same constant that spot_open_orders
// compares row counts with, or the paging would stop too early or run on.
Result<SignedCall> spot_open_orders_call(std::string_view symbol, std::size_t page) {
    auto plain = plain_value(symbol);
    if (!plain) return plain.error();
    std::string query = "symbol=" + std::string(symbol) + "&current_page=" + std::to_string(page) +
                        "&page_length=" + std::to_string(kOpenOrdersPage);
    return SignedCall{"POST", "/v2/supplement/orders_info_no_deal.do", std::move(query), ""};
}

SpotPlaced read_spot_place_reply(const json::value& payload) {
    // The status starts as "NEW" and stays so, as nothing else is read from the reply but the id.
    // A missing or empty id leaves order_id unset.
    SpotPlaced placed{std::nullopt, "NEW"};
    std::string id = json_text(json_member(payload, "order_id"));
    if (!id.empty()) placed.order_id = std::move(id);
    return placed;
}

Result<std::vector<OrderRow>> read_spot_open_orders(const json::value& payload, std::string_view symbol,
                                                    std::uint32_t connection_id) {
    return read_resting_rows(json_member(payload, "orders"), [&](const json::value& row) {
        // The symbol comes from the request and not from the row. Types starting with "buy" count
        // as buys, and the quantity is what is left: 10 ordered with 3 executed gives 7.
        return std::optional<OrderRow>(new_order_row(
            connection_id, json_text(json_member(row, "orderId")), std::string(symbol),
            json_text(json_member(row, "type")).starts_with("buy"), json_number(json_member(row, "price")),
            json_number(json_member(row, "origQty")) - json_number(json_member(row, "executedQty"))));
    });
}

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order) {
    // Noted before the call is built or sent, so the symbol is on record even when the order fails
    // or its reply is lost.
    pairs.note_spot_symbol(order.symbol);
    auto call = spot_place_call(order);
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return read_spot_place_reply(*payload);
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text) {
    auto call = spot_sell_call(symbol, quantity_text);
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    // Success carries no value: the payload is only tested for an error.
    co_return Result<void>{};
}

boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string symbol,
                                                       std::string order_id) {
    auto call = spot_cancel_call(symbol, order_id);
    if (!call) co_return call.error();
    auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
    if (!payload) co_return payload.error();
    co_return Result<void>{};
}

// Walks the pages of one symbol after another into a single list. An error on any page ends the
// whole reading, and the rows gathered so far are not returned.
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id) {
    OpenOrderList list;
    for (const std::string& symbol : pairs.traded_symbols()) {
        // Starts afresh for each symbol, so the repeat test compares pages of the same symbol
        // only.
        std::string previous_first;
        for (std::size_t page = 1;; ++page) {
            auto call = spot_open_orders_call(symbol, page);
            if (!call) co_return call.error();
            auto payload = co_await session.signed_request(call->method, call->path, call->query, call->body);
            if (!payload) co_return payload.error();
            auto rows = read_spot_open_orders(*payload, symbol, connection_id);
            if (!rows) co_return rows.error();
            // A venue that ignores the page number sends the same page again: stop there, marked cut.
            if (page > 1 && !rows->empty() && rows->front().order_id == previous_first) {
                // The break leaves only the page loop. The remaining symbols are still read, and
                // the mark stays on the whole list.
                list.cut = true;
                break;
            }
            // Every row is kept, so a full page of rows asks for the next page.
            const bool full = rows->size() >= kOpenOrdersPage;
            // Must come before the loop below, which moves the rows out and would leave the first
            // id unspecified.
            if (!rows->empty()) previous_first = rows->front().order_id;
            for (OrderRow& row : *rows) list.rows.push_back(std::move(row));
            // A short page is the last one. When the orders exactly fill a page, one more request
            // follows; its empty reply passes the repeat test and ends the loop here.
            if (!full) break;
        }
    }
    co_return list;
}

}  // namespace dudovevo::lbank
