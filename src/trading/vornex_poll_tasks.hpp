#pragma once

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>

#include "account/row_lists.hpp"
#include "account/shared_rows.hpp"
#include "core/log.hpp"
#include "core/runtime.hpp"
#include "market/vornex_fill.hpp"
#include "pnl/finrez_summaries.hpp"
#include "sessions/vornex_web_session.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// One poll of a Vornex connection's open orders and positions.
struct VornexPollJob {
    std::shared_ptr<VornexWebClient> client;
    std::uint32_t connection_id = 0;
    std::shared_ptr<const InstrumentCatalog::List> instruments;  // for the contract sizes
    std::shared_ptr<OrderList> orders;
    std::shared_ptr<PositionList> positions;
    std::shared_ptr<std::atomic<bool>> session_live;
    std::shared_ptr<LogBuffer> log;
};

// Replaces the connection's order rows. An expired session is said once, however many polls see
// it: the flag is taken with one exchange. A body that is not an array changes nothing.
boost::asio::awaitable<void> vornex_open_orders_task(VornexPollJob job);

// Replaces the connection's position rows; an expired session is left to the open-orders poll.
boost::asio::awaitable<void> vornex_positions_task(VornexPollJob job);

// One refresh of a Vornex connection's balance and P&L since `start_ms`.
struct VornexAccountJob {
    std::shared_ptr<VornexWebClient> client;
    std::uint32_t connection_id = 0;
    std::shared_ptr<FinrezSummaries> summaries;
    std::int64_t start_ms = 0;
};

// Stores the connection's summary; failures end as its error text, never in the log.
boost::asio::awaitable<void> vornex_account_refresh_task(VornexAccountJob job);

// One load of the trader's Vornex fills since `start_ms`.
struct VornexTradeHistoryJob {
    std::shared_ptr<VornexWebClient> client;
    std::shared_ptr<SharedRows<VornexFill>> fills;
    std::shared_ptr<LogBuffer> log;
    std::int64_t start_ms = 0;
};

// Replaces the fills; a reply that is not a list of fills leaves the old ones in place.
boost::asio::awaitable<void> vornex_trade_history_task(VornexTradeHistoryJob job);

// Both polls spawned on the runtime; tests put a recording one in.
using VornexPollStarter = std::function<void(VornexPollJob)>;
VornexPollStarter default_vornex_poll_starter(Runtime& rt);

}  // namespace dudovevo
