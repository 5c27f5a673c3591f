/*
 * Starts refreshes of orders and positions for connected clients. Once per call,
 * `start_due_refreshes` turns the client map into sorted candidates, lets the schedule pick among
 * them, and spawns one detached refresh for each picked id. Every refresh carries a generation
 * number and shares the same row lists. Symbols are registered separately, for clients that must
 * be asked symbol by symbol.
 */
#include "trading/refresh_task.hpp"

#include <algorithm>
#include <utility>

#include "core/task.hpp"
#include "trading/account_fetch.hpp"
#include "venues/venue_labels.hpp"

namespace dudovevo {

namespace {

RefreshKind refresh_kind(ConnectionClientKind kind) {
    switch (kind) {
        case ConnectionClientKind::Binance: return RefreshKind::Binance;
        case ConnectionClientKind::Bybit: return RefreshKind::Bybit;
        case ConnectionClientKind::Venue: return RefreshKind::Venue;
        case ConnectionClientKind::Spot: return RefreshKind::Spot;
    }
    return RefreshKind::Venue;
}

}  // namespace

boost::asio::awaitable<void> refresh_connection(ConnectionClient client, std::uint32_t connection_id,
                                                RefreshLists lists, std::uint64_t generation) {
    // The job takes over this coroutine's own copy of the lists. Neither fetch is awaited here;
    // both are handed to the refresh routine together.
    RefreshJob job{client_label(client), connection_id, generation, std::move(lists)};
    auto orders = fetch_open_orders(client, connection_id);
    auto positions = fetch_positions(client, connection_id);
    co_await refresh_orders_and_positions(std::move(job), std::move(orders), std::move(positions));
}

void start_refresh(Runtime& rt, const ConnectionClient& client, std::uint32_t connection_id,
                   const RefreshLists& lists) {
    // Drawn before the spawn, so numbers follow the order of the calls and not the order in which
    // the tasks get to run.
    const std::uint64_t generation = lists.generations->start(connection_id);
    spawn(rt, "refresh orders", refresh_connection(client, connection_id, lists, generation)).detach();
}

std::vector<RefreshCandidate> refresh_candidates(const TradingState& state,
                                                 const std::vector<ConnectionProfile>& profiles) {
    std::vector<RefreshCandidate> out;
    for (const auto& [id, client] : state.connection_clients) {
        const auto profile = std::find_if(profiles.begin(), profiles.end(),
                                          [id = id](const ConnectionProfile& p) { return p.id == id; });
        // A client without a profile is still listed, but with `enabled` false, because
        // `profile->enabled` is read only after the end check.
        out.push_back(RefreshCandidate{
            .connection_id = id,
            .kind = refresh_kind(client.kind()),
            .enabled = profile != profiles.end() && profile->enabled,
            .complete_stream = has_complete_private_stream(client.venue()),
        });
    }
    // Makes the order independent of how the client map iterates.
    std::sort(out.begin(), out.end(), [](const RefreshCandidate& a, const RefreshCandidate& b) {
        return a.connection_id < b.connection_id;
    });
    return out;
}

bool start_due_refreshes(TradingState& state, std::chrono::steady_clock::time_point now, bool flag_taken,
                         bool vornex_requested, const std::vector<ConnectionProfile>& profiles) {
    const std::vector<RefreshCandidate> candidates = refresh_candidates(state, profiles);
    const RefreshPlan plan = state.refresh_schedule.next(now, flag_taken, vornex_requested, candidates);
    const RefreshLists lists{state.orders, state.positions, state.log, state.refresh_generations};
    // `at` throws for an unknown id, so the plan may name only connections that have a client.
    for (const std::uint32_t id : plan.connections)
        start_refresh(state.runtime, state.connection_clients.at(id), id, lists);
    return plan.vornex_poll;
}

void note_traded_symbol(const ConnectionClient& client, std::string_view symbol) {
    // An empty symbol is dropped before it can enter a client's symbol set.
    if (symbol.empty()) return;
    switch (client.kind()) {
        case ConnectionClientKind::Binance:
        case ConnectionClientKind::Bybit: return;
        case ConnectionClientKind::Venue: return client.venue_client()->caches().add_order_symbol(symbol);
        case ConnectionClientKind::Spot: return client.spot()->pairs.note_spot_symbol(symbol);
    }
}

}  // namespace dudovevo
