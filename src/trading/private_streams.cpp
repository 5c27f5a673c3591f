/*
 * Chooses the private-stream coroutine that fits a client's variant and spawns it, so the caller
 * gets a task handle in every case. The Bybit run is wrapped in a restart loop here, while the
 * Binance and venue coroutines are spawned directly. Spot clients and variants with an empty run
 * fall out of the switch to a coroutine that finishes at once.
 */
#include "trading/private_streams.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdio>
#include <string>
#include <utility>

#include "trading/venue_private_stream.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;

asio::awaitable<void> ends_at_once() { co_return; }

}  // namespace

asio::awaitable<void> bybit_private_stream_task(std::shared_ptr<BybitClient> client,
                                                PrivateStreamContext context, BybitPrivateStream run,
                                                std::chrono::milliseconds pause) {
    // Declared outside the loop so that restarts share it: once a run sets it, later runs do not
    // announce again.
    bool announced = false;
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        Result<void> ended = co_await run(client, context, announced);
        if (!ended) {
            // Standard error, not the application log: a stream that keeps failing must not fill it.
            const std::string line = "bybit private stream: " + ended.error().text + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        // The pause follows clean ends too, so a run that returns immediately cannot spin the
        // loop.
        timer.expires_after(pause);
        // `as_tuple` delivers a cancelled wait as an error code instead of an exception, which
        // lets the loop leave by `co_return`.
        const auto [waited] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        if (waited) co_return;  // aborted
    }
}

TaskHandle start_private_stream(Runtime& rt, const ConnectionClient& client, PrivateStreamContext context,
                                const PrivateStreams& streams) {
    switch (client.kind()) {
        case ConnectionClientKind::Bybit:
            if (!streams.bybit) break;
            return spawn(rt, "bybit private stream",
                         bybit_private_stream_task(client.bybit_client(), std::move(context), streams.bybit));
        case ConnectionClientKind::Binance:
            if (!streams.binance) break;
            return spawn(rt, "binance user stream",
                         streams.binance(client.binance_client(), std::move(context)));
        case ConnectionClientKind::Venue:
            return spawn(rt, "venue private stream",
                         venue_private_stream_task(client.venue_client(), std::move(context)));
        case ConnectionClientKind::Spot: break;  // spot rows come from polling
    }
    return spawn(rt, "private stream", ends_at_once());
}

}  // namespace dudovevo
