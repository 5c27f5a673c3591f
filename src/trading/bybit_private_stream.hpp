#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <memory>

#include "core/result.hpp"
#include "sessions/bybit_session.hpp"
#include "trading/private_streams.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {

// The periods of one Bybit run; tests shorten them.
struct BybitStreamTimings {
    std::chrono::milliseconds ping{20'000};
    WsTimeouts socket{};
};

// One run of the Bybit private stream: sign in, subscribe to orders and positions, ping at once and
// then every period, and apply each order and position message to the rows. Returns only when the
// socket breaks or the venue refuses the sign-in, with the reason.
boost::asio::awaitable<Result<void>> run_bybit_private_stream(std::shared_ptr<BybitClient> client,
                                                              PrivateStreamContext context, bool& announced,
                                                              BybitStreamTimings timings = {});

// The run as the supervisor takes it.
BybitPrivateStream bybit_private_stream(BybitStreamTimings timings = {});

}  // namespace dudovevo
