/*
 * Builds the request paths and query texts for four account reads and turns the JSON replies into
 * rows, sums and fills. Each reader works on the body alone and keeps no state: parse_json, a
 * check that the top level is an array, then one pass over the elements or, for the balance, a
 * look at the first. An unusable body gives nullopt, so a caller can tell a bad reply from an
 * account with nothing in it. Inside an element a bad member only falls back to 0 or an empty
 * text.
 */
#include "venues/vornex/account.hpp"

#include <utility>

#include "core/decimal_format.hpp"
#include "core/json.hpp"
#include "core/venue_id.hpp"

namespace dudovevo::vornex {

AccountRead open_orders_read() {
    return {"/capi/v1/futures/order/open_orders", "&type=LIMIT&limit=50&symbol_id="};
}

AccountRead positions_read() {
    return {"/capi/v1/futures/order/position", "&from_order_id=0&limit=100&firstReq=true"};
}

AccountRead available_balance_read() {
    return {"/capi/v1/futures/asset/available", "&token_ids=USDT&unit=USDT&business_type=USDT"};
}

// The start time goes last, so that its decimal digits can simply be appended to the fixed part of
// the query.
AccountRead my_trades_read(std::int64_t start_ms) {
    return {"/bapi/v1/futures/order/my_trades",
            "&time_range=14d&type=LIMIT&limit=500&symbol_id=&business_type=USDT&account_id=&start_time=" +
                std::to_string(start_ms)};
}

namespace {

// A JSON string parsed as a decimal number; anything else, and text that does not parse, is 0.
double text_number(const boost::json::value* v) {
    if (v == nullptr || !v->is_string()) return 0.0;
    // The fallback makes an unreadable number look the same as a real 0, so a caller that must
    // tell them apart has to look at the member itself.
    return parse_decimal(std::string_view(v->as_string())).value_or(0.0);
}

// Copies the text out, because the rows outlive the parsed document they are read from. A missing
// member or one of another type gives an empty text.
std::string text_of(const boost::json::value* v) {
    return v != nullptr && v->is_string() ? std::string(v->as_string()) : std::string();
}

// Symbol and venue must both match, as another venue may list the same symbol with a different
// contract size. The fallback of 1 leaves a quantity unchanged when it is multiplied.
double contract_size_of(const InstrumentCatalog::List& instruments, std::string_view symbol) {
    const std::string_view venue = stored_id(VenueId::Vornex);
    for (const InstrumentInfo& i : instruments) {
        if (i.venue_id == venue && i.symbol == symbol) return i.contract_size;
    }
    return 1.0;
}

}  // namespace

std::optional<std::vector<OrderRow>> read_open_orders(std::string_view body, std::uint32_t connection_id,
                                                      const InstrumentCatalog::List& instruments) {
    auto parsed = parse_json(body);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<OrderRow> rows;
    for (const boost::json::value& e : parsed->as_array()) {
        OrderRow row;
        row.order_id = text_of(json_member(e, "orderId"));
        row.symbol = text_of(json_member(e, "symbolId"));
        row.side = text_of(json_member(e, "side"));
        // Turns contracts into base quantity, so row.symbol has to be filled before this step. An
        // "origQty" of "3" with a contract size of 0.01 is shown as 0.03.
        row.qty_text = format_trimmed_decimal(text_number(json_member(e, "origQty")) *
                                              contract_size_of(instruments, row.symbol));
        row.price = json_number(json_member(e, "price"));
        row.connection_id = connection_id;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<PositionRow> read_vornex_position(const boost::json::value& e, std::uint32_t connection_id) {
    const double qty = text_number(json_member(e, "qty"));
    // Written as a negated comparison so that a NaN would be turned away too. A "qty" that is
    // missing or is a JSON number reads as 0 and also gives no row.
    if (!(qty > 0.0)) return std::nullopt;
    const double total = text_number(json_member(e, "total"));
    const double available = text_number(json_member(e, "available"));
    PositionRow row;
    row.symbol = text_of(json_member(e, "symbolId"));
    row.leverage = text_of(json_member(e, "leverage"));
    row.size = qty;
    // Scales the closable share of "total" to the unit of "qty": with qty 0.5, total 10 and
    // available 4 the result is 4 * 0.5 / 10 = 0.2. The test on total avoids a division by zero.
    row.close_size = total > 0.0 ? available * qty / total : 0.0;
    row.entry_price = text_number(json_member(e, "avgPrice"));
    row.liquidation_price = text_number(json_member(e, "liquidationPrice"));
    row.connection_id = connection_id;
    row.is_long = text_of(json_member(e, "isLong")) == "1";
    return row;
}

std::optional<std::vector<PositionRow>> read_positions(std::string_view body, std::uint32_t connection_id) {
    auto parsed = parse_json(body);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<PositionRow> rows;
    for (const boost::json::value& e : parsed->as_array()) {
        // Elements without a row are skipped, so the result can be shorter than the array, and an
        // empty vector is still a successful read.
        if (auto row = read_vornex_position(e, connection_id)) rows.push_back(std::move(*row));
    }
    return rows;
}

}  // namespace dudovevo::vornex

namespace dudovevo::vornex {

std::optional<Balance> read_available_balance(std::string_view body) {
    auto parsed = parse_json(body);
    // An empty array is refused here, unlike in the list readers, because front() needs an element
    // to refer to.
    if (!parsed || !parsed->is_array() || parsed->as_array().empty()) return std::nullopt;
    const boost::json::value& first = parsed->as_array().front();
    // A margin that is absent counts as 0 in the locked sum, so "12.5" and "2.5" give 15, and
    // "12.5" alone gives 12.5.
    return Balance{.total = text_number(json_member(first, "total")),
                   .available = text_number(json_member(first, "availableMargin")),
                   .locked = text_number(json_member(first, "positionMargin")) +
                             text_number(json_member(first, "orderMargin"))};
}

std::optional<TradeTotals> read_trade_totals(std::string_view body) {
    auto parsed = parse_json(body);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    // Starts from zeros, so an empty array yields zero totals and not nullopt. An element with an
    // unreadable "pnl" or "fee" adds 0 to that sum but still counts as a trade.
    TradeTotals totals;
    for (const boost::json::value& e : parsed->as_array()) {
        totals.pnl += text_number(json_member(e, "pnl"));
        totals.fees += text_number(json_member(e, "fee"));
        ++totals.trades;
    }
    return totals;
}

}  // namespace dudovevo::vornex

namespace dudovevo::vornex {

namespace {

// Accepts both integer kinds of Boost.JSON; a text, a fractional number or a missing member gives
// 0.
std::int64_t integer_time(const boost::json::value* v) {
    if (v == nullptr) return 0;
    if (v->is_int64()) return v->as_int64();
    // The bound is checked before the cast, which would otherwise turn a value above INT64_MAX
    // into a negative time.
    if (v->is_uint64() && v->as_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(v->as_uint64());
    }
    return 0;
}

}  // namespace

std::optional<std::vector<VornexFill>> parse_vornex_fills(std::string_view body) {
    auto parsed = parse_json(body);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<VornexFill> fills;
    fills.reserve(parsed->as_array().size());
    for (const boost::json::value& e : parsed->as_array()) {
        // A member that cannot be read leaves just its own field empty or 0; the fill stays, which
        // keeps the result aligned with the array index by index.
        fills.push_back(VornexFill{.symbol_id = text_of(json_member(e, "symbolId")),
                                   .side = text_of(json_member(e, "side")),
                                   .time = integer_time(json_member(e, "time")),
                                   .quantity = text_number(json_member(e, "quantity")),
                                   .price = text_number(json_member(e, "price")),
                                   .pnl = text_number(json_member(e, "pnl")),
                                   .fee = text_number(json_member(e, "fee"))});
    }
    return fills;
}

}  // namespace dudovevo::vornex
