#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "account/refresh.hpp"
#include "account/refresh_flag.hpp"
#include "account/refresh_schedule.hpp"
#include "account/row_lists.hpp"
#include "core/connections.hpp"
#include "core/log.hpp"
#include "core/result.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "trading/connection_client.hpp"
#include "trading/connection_status.hpp"
#include "trading/order_tasks.hpp"
#include "trading/private_streams.hpp"
#include "trading/verify_keys_task.hpp"
#include "trading/vornex_order_tasks.hpp"
#include "trading/vornex_poll_tasks.hpp"

namespace dudovevo {

// Stores a connection's trimmed key, secret and pass phrase in the secret store.
using KeyStore = std::function<Result<void>(std::uint32_t connection_id, std::string_view api_key,
                                            std::string_view api_secret, std::string_view pass_phrase)>;

// The two tasks a connect starts; tests put recording ones in.
struct ConnectStarters {
    std::function<TaskHandle(Runtime& rt, const ConnectionClient& client, PrivateStreamContext context)>
        private_stream;
    // Empty: no key check is started.
    std::function<TaskHandle(Runtime& rt, const ConnectionClient& client, std::shared_ptr<LogBuffer> log,
                             std::shared_ptr<ConnectionStatus> status, std::uint32_t connection_id)>
        verify_keys;
};

// The starters of a running program: the variant's private stream and, when `check` is set, the key
// check through it.
ConnectStarters default_connect_starters(PrivateStreams streams, KeyCheck check);

// What connecting reads and writes of the application. Owned by the main thread; the tasks get
// copies of the shared members, never the state.
struct TradingState {
    TradingState(Runtime& rt, std::shared_ptr<LogBuffer> log_buffer, std::shared_ptr<OrderList> order_list,
                 std::shared_ptr<PositionList> position_list, std::shared_ptr<RefreshFlag> refresh_flag);

    Runtime& runtime;
    std::shared_ptr<LogBuffer> log;
    std::shared_ptr<OrderList> orders;
    std::shared_ptr<PositionList> positions;
    std::shared_ptr<RefreshFlag> refresh_requested;
    std::shared_ptr<ConnectionStatus> status = std::make_shared<ConnectionStatus>();

    std::unordered_map<std::uint32_t, ConnectionClient> connection_clients;  // by connection id
    std::map<std::uint32_t, TaskHandle> private_stream_tasks;                // by connection id
    std::map<std::uint32_t, TaskHandle> key_check_tasks;  // the latest check of each connection
    // The frame's refresh timers and the numbers that keep a slow answer from replacing a newer one.
    RefreshSchedule refresh_schedule;
    std::shared_ptr<RefreshGenerations> refresh_generations = std::make_shared<RefreshGenerations>();

    KeyStore store_keys;
    ConnectStarters starters;
    OrderStarters order_starters;               // how the window's order actions start their tasks
    VornexOrderStarters vornex_order_starters;  // the same for the Vornex web session
    VornexPollStarter vornex_poll_starter;      // the Vornex orders and positions poll
};

// What one connect is given: the connection (none when no profile has its id), its keys as the
// caller holds them and whether Shabbat forbids connecting.
struct ConnectRequest {
    std::uint32_t connection_id = 0;
    const ConnectionProfile* profile = nullptr;
    std::string_view api_key;
    std::string_view api_secret;
    std::string_view pass_phrase;
    bool shabbat_in_force = false;
};

// The label of a client in the log and status texts: "Binance", "AsterDex", "Bybit", "Binance
// Spot", "Bybit Spot" or the venue's short label.
std::string client_label(const ConnectionClient& client);

// Checks the keys, builds the client, stores the keys when the connection keeps them, registers the
// client (replacing and aborting the connection's previous one), starts its private stream and its
// key check and asks for a refresh of its orders and positions at the next frame. A refusal is one log line.
void connect_connection(TradingState& state, const ConnectRequest& request);

// Drops the connection's client and aborts its private stream and key check; other tasks still
// holding the client finish with it.
void disconnect_connection(TradingState& state, std::uint32_t connection_id);

}  // namespace dudovevo
