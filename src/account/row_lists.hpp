#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "account/shared_rows.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"

namespace dudovevo {

// The rows of all connections mixed; made once by the application and shared by std::shared_ptr.
using OrderList = SharedRows<OrderRow>;
using PositionList = SharedRows<PositionRow>;

// Under one hold: drops the connection's order rows except its placeholders (only the place task
// and the private streams settle those) and appends `fresh` at the end. Other connections' rows
// keep their places.
void replace_connection_orders(OrderList& orders, std::uint32_t connection_id, std::vector<OrderRow> fresh);

// Under one hold: drops every position row of the connection and appends `fresh` at the end.
void replace_connection_positions(PositionList& positions, std::uint32_t connection_id,
                                  std::vector<PositionRow> fresh);

// The first row of `positions` of `symbol` on the other side of an order with this buy flag, from
// any connection, copied under the list's mutex.
std::optional<PositionRow> find_opposite_position(const PositionList& positions, std::string_view symbol,
                                                  bool is_buy);

}  // namespace dudovevo
