#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "account/refresh.hpp"
#include "account/refresh_schedule.hpp"
#include "core/connections.hpp"
#include "core/runtime.hpp"
#include "trading/connect_connection.hpp"
#include "trading/connection_client.hpp"

namespace dudovevo {

// One refresh of the connection's orders and positions through its client, numbered `generation`.
boost::asio::awaitable<void> refresh_connection(ConnectionClient client, std::uint32_t connection_id,
                                                RefreshLists lists, std::uint64_t generation);

// Numbers the refresh now and spawns it on the runtime.
void start_refresh(Runtime& rt, const ConnectionClient& client, std::uint32_t connection_id,
                   const RefreshLists& lists);

// The connected clients as the refresh rounds see them, in connection id order; a client whose
// profile is gone counts as switched off.
std::vector<RefreshCandidate> refresh_candidates(const TradingState& state,
                                                 const std::vector<ConnectionProfile>& profiles);

// Once per frame: asks the schedule whom to refresh now and starts those refreshes. Returns whether
// the Vornex orders and positions are due.
bool start_due_refreshes(TradingState& state, std::chrono::steady_clock::time_point now, bool flag_taken,
                         bool vornex_requested, const std::vector<ConnectionProfile>& profiles);

// Registers a ladder column's symbol with the connection's client, for the readers that ask per
// symbol; Binance and Bybit read every symbol at once and keep no set.
void note_traded_symbol(const ConnectionClient& client, std::string_view symbol);

}  // namespace dudovevo
