#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

namespace dudovevo::vornex {

// A read of the web session: the path and the query text appended after the session's own.
struct AccountRead {
    std::string_view path;
    std::string query;
};

AccountRead open_orders_read();
AccountRead positions_read();
AccountRead available_balance_read();
AccountRead my_trades_read(std::int64_t start_ms);

}  // namespace dudovevo::vornex

#include <optional>
#include <vector>

#include "market/order_row.hpp"
#include "market/position_row.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo::vornex {

// The open orders of the reply as rows of the connection, or none when the body is not a JSON
// array. The quantity is "origQty" times the contract size of the venue's own instrument (1 when the
// catalogue has none); the price is read from a number or a text.
std::optional<std::vector<OrderRow>> read_open_orders(std::string_view body, std::uint32_t connection_id,
                                                      const InstrumentCatalog::List& instruments);

// The row of one position element; none when its "qty" is not above 0. Numbers only count as text.
std::optional<PositionRow> read_vornex_position(const boost::json::value& element,
                                                std::uint32_t connection_id);

// The open positions of the reply in array order, or none when the body is not a JSON array.
std::optional<std::vector<PositionRow>> read_positions(std::string_view body, std::uint32_t connection_id);

}  // namespace dudovevo::vornex

namespace dudovevo::vornex {

// The balance half of a summary: from the first element of a non-empty array, total,
// "availableMargin" and "positionMargin" + "orderMargin"; none for any other body.
struct Balance {
    double total = 0.0;
    double available = 0.0;
    double locked = 0.0;
};
std::optional<Balance> read_available_balance(std::string_view body);

// The P&L half: the sums of "pnl" and "fee" and the count of the fills; none when not an array.
struct TradeTotals {
    double pnl = 0.0;
    double fees = 0.0;
    std::uint64_t trades = 0;
};
std::optional<TradeTotals> read_trade_totals(std::string_view body);

}  // namespace dudovevo::vornex

#include "market/vornex_fill.hpp"

namespace dudovevo::vornex {

// One fill per array element, none skipped; none when the body is not a JSON array. Numbers count
// only as untrimmed text, the time only as a JSON integer that fits 64 signed bits.
std::optional<std::vector<VornexFill>> parse_vornex_fills(std::string_view body);

}  // namespace dudovevo::vornex
