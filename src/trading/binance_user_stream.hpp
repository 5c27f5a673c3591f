#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>
#include <memory>

#include "sessions/binance_session.hpp"
#include "trading/private_streams.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {

// The pauses and the keep-alive period of the user-data stream; tests shorten them.
struct BinanceStreamTimings {
    std::chrono::milliseconds after_failed_key{30'000};
    std::chrono::milliseconds without_socket{5'000};
    std::chrono::milliseconds after_pass{1'000};
    std::chrono::milliseconds keep_alive{1'500'000};
    WsTimeouts socket{};
};

// The user-data stream of a Binance-style connection, its own supervisor: a listen key, one socket
// per user-stream base read as one stream, the key kept alive, every order and account event applied
// to the rows. Reports in the log, never on standard error, once per task. Never returns by itself.
boost::asio::awaitable<void> run_binance_user_stream(std::shared_ptr<BinanceClient> client,
                                                     PrivateStreamContext context,
                                                     BinanceStreamTimings timings = {});

BinanceUserStream binance_user_stream(BinanceStreamTimings timings = {});

}  // namespace dudovevo
