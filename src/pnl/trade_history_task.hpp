#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>

#include "pnl/trade_history.hpp"
#include "trading/connection_client.hpp"

namespace dudovevo {

// One load of the connection's closed trades since `start_ms`, stored under its id; a failed load keeps
// the last good list beside its error.
boost::asio::awaitable<void> trade_history_task(ConnectionClient client,
                                                std::shared_ptr<TradeHistory> history, std::int64_t start_ms,
                                                std::uint32_t connection_id);

}  // namespace dudovevo
