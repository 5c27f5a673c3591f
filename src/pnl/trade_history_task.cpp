/*
 * Awaits one load and stores its outcome, good or failed, under the connection's id; the coroutine
 * holds its own shared pointer, which keeps the history alive while it waits.
 */
#include "pnl/trade_history_task.hpp"

#include <utility>

#include "pnl/load_trade_history.hpp"

namespace dudovevo {

boost::asio::awaitable<void> trade_history_task(ConnectionClient client,
                                                std::shared_ptr<TradeHistory> history, std::int64_t start_ms,
                                                std::uint32_t connection_id) {
    auto outcome = co_await load_trade_history(std::move(client), connection_id, start_ms);
    history->store(connection_id, std::move(outcome));
}

}  // namespace dudovevo
