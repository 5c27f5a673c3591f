/*
 * Reads the trade stream of one Binance symbol into the shared book and reconnects whenever it
 * fails. trade_session handles a single connection and returns the error that ended it;
 * run_binance_trade_feed logs that error, pauses and starts the next session, until the task is
 * aborted.
 */
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/clock.hpp"
#include "feeds/binance_feeds.hpp"
#include "feeds/feed_stream.hpp"
#include "transport/websocket.hpp"
#include "venues/binance/market.hpp"
#include "venues/binance/market_text.hpp"

namespace dudovevo {

namespace asio = boost::asio;

namespace {

constexpr std::chrono::milliseconds kReconnectPause{2'000};

// One connection from connect to the first failure; returns only with the failure.
asio::awaitable<Error> trade_session(std::string symbol, const BinanceFeedConfig& config,
                                     std::shared_ptr<SharedBook> book) {
    const std::string url = binance_trade_stream_url(config, symbol);
    auto ws = co_await connect_websocket(std::string_view(url), stored_id(config.venue));
    if (!ws) co_return ws.error();
    // A new reader for each connection, kept across its messages.
    BinanceStreamReader reader;
    while (true) {
        auto event = co_await next_feed_event(*ws, nullptr, "stream ended");
        if (!event) co_return event.error();
        if (event->message.binary) continue;
        // Read as soon as the message is in, before parsing, so parsing time is not counted as
        // delay.
        const std::int64_t now = now_ms();
        const Result<void> applied =
            apply_binance_trade_text(reader, event->message.data, config, symbol, *book, now);
        if (!applied) co_return applied.error();
    }
}

}  // namespace

asio::awaitable<void> run_binance_trade_feed(std::string symbol, const BinanceFeedConfig& config,
                                             std::shared_ptr<SharedBook> book) {
    // The book's live flag is the depth feed's: a lost trade stream only stops the tape.
    while (true) {
        const Error error = co_await trade_session(symbol, config, book);
        // Checked before the error is logged, so that an abort leaves the loop without an error
        // line or a pause.
        co_await throw_if_aborted();
        write_feed_error_line("binance trades " + symbol + ": " + error.text);
        co_await pause_feed(kReconnectPause);
    }
}

}  // namespace dudovevo
