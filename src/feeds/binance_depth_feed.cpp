#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "core/task.hpp"
#include "feeds/binance_feeds.hpp"
#include "feeds/feed_stream.hpp"
#include "transport/http_client.hpp"
#include "transport/websocket.hpp"
#include "venues/binance/market.hpp"
#include "venues/binance/market_text.hpp"

namespace dudovevo {

namespace asio = boost::asio;

namespace {

constexpr std::chrono::milliseconds kReconnectPause{2'000};

// One connection and snapshot, from connect to the first failure; returns only with the failure.
asio::awaitable<Error> depth_session(std::string symbol, const BinanceFeedConfig& config,
                                     std::shared_ptr<SharedBook> book) {
    // Connected before the snapshot is asked for, so the events sent meanwhile wait on the socket.
    const std::string url = binance_depth_stream_url(config, symbol);
    auto ws = co_await connect_websocket(std::string_view(url), stored_id(config.venue));
    if (!ws) co_return ws.error();

    HttpRequest request;
    request.url = binance_snapshot_url(config, symbol);
    auto reply = co_await http_client_for(stored_id(config.venue))->send(std::move(request));
    if (!reply) co_return reply.error();
    // The status does not matter: an error reply is JSON without "lastUpdateId".
    auto snapshot = parse_json(reply->body);
    if (!snapshot) co_return snapshot.error();
    Result<BinanceDepthChain> chain = Error{};
    {
        const std::lock_guard lock(book->mutex);
        chain = apply_binance_snapshot(*snapshot, config, symbol, book->state);
    }
    if (!chain) co_return chain.error();

    BinanceStreamReader reader;
    while (true) {
        auto event = co_await next_feed_event(*ws, nullptr, "stream ended");
        if (!event) co_return event.error();
        if (event->message.binary) continue;
        const Result<void> applied =
            apply_binance_depth_text(reader, event->message.data, *chain, config, symbol, *book);
        if (!applied) co_return applied.error();
    }
}

}  // namespace

asio::awaitable<void> run_binance_depth_feed(Runtime& /*rt*/, std::string symbol,
                                             const BinanceFeedConfig& config,
                                             std::shared_ptr<SharedBook> book) {
    // Kept in this frame: when the depth task ends, however it ends, the trade task is aborted with it.
    // It shares the depth task's context (a feed's lane), so the two are torn down together.
    const TaskHandle trade_task =
        co_await spawn_beside("binance trades " + symbol, run_binance_trade_feed(symbol, config, book));
    while (true) {
        const Error error = co_await depth_session(symbol, config, book);
        co_await throw_if_aborted();
        write_feed_error_line("binance depth " + symbol + ": " + error.text);
        set_book_live(*book, false);
        co_await pause_feed(kReconnectPause);
    }
}

asio::awaitable<void> start_binance_usdm_feed(Runtime& rt, std::string symbol,
                                              std::shared_ptr<SharedBook> book) {
    co_await run_binance_depth_feed(rt, std::move(symbol), *find_binance_feed_config(VenueId::BinanceUsdm),
                                    std::move(book));
}

}  // namespace dudovevo
