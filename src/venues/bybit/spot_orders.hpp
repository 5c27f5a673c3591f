#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"

namespace dudovevo::bybit {

// The spot order requests: POST bodies compact with their keys sorted, as they are signed; the open
// orders a GET with its query.
SignedCall spot_place_call(const LimitOrder& order);
SignedCall spot_market_sell_call(std::string_view symbol, std::string_view quantity);
SignedCall spot_cancel_call(std::string_view symbol, std::string_view order_id);
SignedCall spot_open_orders_call();
// The open orders come one page of this many at a time.
inline constexpr std::size_t kSpotOpenOrdersPage = 50;

// The result's "orderId" when it is a text; "NEW".
SpotPlaced read_spot_place_reply(const boost::json::value& result);

std::optional<OrderRow> read_bybit_open_order(const boost::json::value& row, std::uint32_t connection_id);
// The result's "list"; cut when the page is full.
Result<OpenOrderList> read_spot_open_orders(const boost::json::value& result, std::uint32_t connection_id);

}  // namespace dudovevo::bybit
