#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>

#include "core/result.hpp"
#include "trading/connection_client.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/positions.hpp"

namespace dudovevo {

// The resting orders and the open positions of one connection, read by its client's kind, every row
// carrying the connection id; one attempt each. Errors come back as the venue's or the transport's
// text, without a prefix.
boost::asio::awaitable<Result<OpenOrderList>> fetch_open_orders(ConnectionClient client,
                                                                std::uint32_t connection_id);
boost::asio::awaitable<Result<OpenPositionList>> fetch_positions(ConnectionClient client,
                                                                 std::uint32_t connection_id);

}  // namespace dudovevo
