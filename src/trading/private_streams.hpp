#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "account/refresh_flag.hpp"
#include "account/row_lists.hpp"
#include "core/log.hpp"
#include "core/result.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "sessions/bybit_session.hpp"
#include "trading/connection_client.hpp"

namespace dudovevo {

// What every private-stream task of a connection gets.
struct PrivateStreamContext {
    std::shared_ptr<OrderList> orders;
    std::shared_ptr<PositionList> positions;
    std::shared_ptr<RefreshFlag> refresh_requested;
    std::shared_ptr<LogBuffer> log;
    std::uint32_t connection_id = 0;
};

// One run of the Bybit user-data stream until it fails (or is aborted). `announced` lives as long as
// the task: the stream's "events are coming" line is written while it is false, then it is set.
using BybitPrivateStream = std::function<boost::asio::awaitable<Result<void>>(
    std::shared_ptr<BybitClient> client, PrivateStreamContext context, bool& announced)>;

// The Binance-style user-data stream: its own supervisor, it never returns by itself.
using BinanceUserStream = std::function<boost::asio::awaitable<void>(std::shared_ptr<BinanceClient> client,
                                                                     PrivateStreamContext context)>;

// The stream runs of each variant; a variant whose run is empty gets a task that ends at once.
struct PrivateStreams {
    BybitPrivateStream bybit{};
    BinanceUserStream binance{};
};

// Runs the stream for ever: after each end, "bybit private stream: {}" on standard error when it
// ended with an error, then `pause`, then again. Ends only when aborted.
boost::asio::awaitable<void> bybit_private_stream_task(
    std::shared_ptr<BybitClient> client, PrivateStreamContext context, BybitPrivateStream run,
    std::chrono::milliseconds pause = std::chrono::seconds(3));

// The private-stream task of the client's variant, started on the runtime.
TaskHandle start_private_stream(Runtime& rt, const ConnectionClient& client, PrivateStreamContext context,
                                const PrivateStreams& streams);

}  // namespace dudovevo
