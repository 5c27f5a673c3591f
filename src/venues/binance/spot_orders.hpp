#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"

namespace dudovevo::binance {

// The spot order requests; the session appends the time stamp, the receive window and the signature
// to the query. The symbol and the id go into the query, so they must be plain values.
Result<SignedCall> spot_place_call(const LimitOrder& order);
Result<SignedCall> spot_market_sell_call(std::string_view symbol, std::string_view quantity);
Result<SignedCall> spot_cancel_call(std::string_view symbol, std::string_view order_id);
SignedCall spot_open_orders_call();

// The venue's own status; the id only while the order rests (NEW or PARTIALLY_FILLED).
SpotPlaced read_spot_place_reply(const boost::json::value& reply);

// A "LIMIT" row of Binance's shape (XT and BingX list theirs the same way).
std::optional<OrderRow> read_binance_open_order(const boost::json::value& row, std::uint32_t connection_id);
// The reply array.
Result<OpenOrderList> read_spot_open_orders(const boost::json::value& reply, std::uint32_t connection_id);

}  // namespace dudovevo::binance
