/*
 * Keeps one Bybit stream feeding a SharedBook for as long as its task lives. An outer loop runs
 * one session after another; each connects, subscribes, marks the book live and hands text frames
 * to its reader until a step fails, and that error goes back to the loop. The loop then checks for
 * an abort, logs, marks the book not live and pauses. The check has to come first, so that an
 * aborted feed neither logs nor touches the book.
 */
#include "feeds/bybit_feed.hpp"

#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "feeds/feed_stream.hpp"
#include "transport/websocket.hpp"
#include "venues/bybit/market.hpp"
#include "venues/bybit/market_text.hpp"

namespace dudovevo {

namespace asio = boost::asio;

namespace {

constexpr std::chrono::milliseconds kPingPeriod{20'000};
constexpr std::chrono::milliseconds kReconnectPause{2'000};
constexpr std::string_view kPing = R"({"op":"ping"})";

// One connection from connect to the first failure; returns only with the failure.
asio::awaitable<Error> bybit_session(std::string symbol, VenueId venue, std::string url,
                                     std::shared_ptr<SharedBook> book) {
    auto ws = co_await connect_websocket(std::string_view(url), stored_id(venue));
    if (!ws) co_return ws.error();
    auto subscribed = co_await ws->write_text(bybit::subscription(symbol));
    if (!subscribed) co_return subscribed.error();
    set_book_live(*book, true);

    // Lives as long as the session, so nothing read on a broken connection carries over to the
    // next.
    bybit::StreamReader reader;
    // Its first tick is due at once, so a ping goes out before the first read.
    PingTicker ticker(kPingPeriod);
    while (true) {
        auto event = co_await next_feed_event(*ws, &ticker, "stream ended");
        if (!event) co_return event.error();
        if (event->ping_due) {
            auto sent = co_await ws->write_text(std::string(kPing));
            if (!sent) co_return sent.error();
            continue;
        }
        if (event->message.binary) continue;
        auto applied = bybit::apply_bybit_text(reader, event->message.data, *book, now_ms());
        if (!applied) co_return applied.error();
    }
}

}  // namespace

asio::awaitable<void> run_bybit_feed(std::string symbol, VenueId venue, std::string url,
                                     std::shared_ptr<SharedBook> book) {
    while (true) {
        // The arguments are copied, not moved, because the next round needs them again.
        const Error error = co_await bybit_session(symbol, venue, url, book);
        co_await throw_if_aborted();
        write_feed_error_line("bybit feed " + symbol + ": " + error.text);
        set_book_live(*book, false);
        co_await pause_feed(kReconnectPause);
    }
}

asio::awaitable<void> start_bybit_spot_feed(std::string symbol, std::shared_ptr<SharedBook> book) {
    co_await run_bybit_feed(std::move(symbol), VenueId::BybitSpot, bybit::stream_url(MarketKind::Spot),
                            std::move(book));
}

asio::awaitable<void> start_bybit_linear_feed(std::string symbol, std::shared_ptr<SharedBook> book) {
    co_await run_bybit_feed(std::move(symbol), VenueId::BybitLinear, bybit::stream_url(MarketKind::Futures),
                            std::move(book));
}

}  // namespace dudovevo
