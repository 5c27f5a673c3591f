/*
 * Runs Vornex quote sessions in an endless loop and applies their messages to a SharedBook. A
 * session connects, marks the book live, sends its subscriptions and then alternates between
 * reading frames and sending pings until a read or write fails. The task loop drops the error,
 * stops if it was aborted, and otherwise marks the book not live and pauses before the next
 * session.
 */
#include "feeds/vornex_feed.hpp"

#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "feeds/feed_stream.hpp"
#include "transport/websocket.hpp"
#include "venues/vornex/market.hpp"
#include "venues/vornex/market_text.hpp"

namespace dudovevo {

namespace asio = boost::asio;

namespace {

constexpr std::chrono::milliseconds kPingPeriod{6'000};
constexpr std::chrono::milliseconds kReconnectPause{1'000};
constexpr std::string_view kQuotePath = "/ws/quote/v1?lang=en-us";

}  // namespace

asio::awaitable<Error> run_vornex_feed(std::string symbol, std::string step,
                                       std::shared_ptr<SharedBook> book) {
    WsRequest request{endpoint(Endpoint::VornexQuoteStream) + std::string(kQuotePath),
                      {{"Origin", endpoint(Endpoint::VornexWebOrigin)}}};
    auto ws = co_await connect_websocket(std::move(request), stored_id(VenueId::Vornex));
    if (!ws) co_return ws.error();
    // Set before the subscriptions go out; if one of those writes fails, the task loop clears the
    // flag again.
    set_book_live(*book, true);

    std::vector<std::string> subscriptions = vornex::subscriptions(symbol, step);
    for (std::string& sub : subscriptions) {
        auto sent = co_await ws->write_text(std::move(sub));
        if (!sent) co_return sent.error();
    }

    vornex::StreamReader reader;
    // The first tick is due at once, so a ping follows the subscriptions directly and later ones
    // come every 6 s.
    PingTicker ticker(kPingPeriod);
    while (true) {
        auto event = co_await next_feed_event(*ws, &ticker, "closed");
        if (!event) co_return event.error();
        if (event->ping_due) {
            auto sent = co_await ws->write_text(vornex::ping_text(now_ms()));
            if (!sent) co_return sent.error();
            continue;
        }
        // No fallback to the raw bytes: a frame that does not unpack is dropped.
        std::optional<std::string> text = feed_message_text(std::move(event->message), false);
        if (!text) continue;
        // The message has already been applied when this returns; a text comes back only when the
        // venue is owed an answer, which must go out on the same connection.
        if (auto pong = vornex::apply_vornex_text(reader, *text, *book, now_ms())) {
            auto sent = co_await ws->write_text(std::move(*pong));
            if (!sent) co_return sent.error();
        }
    }
}

asio::awaitable<void> vornex_feed_task(std::string symbol, std::string step,
                                       std::shared_ptr<SharedBook> book) {
    while (true) {
        // A failed session only shows as the column going dark for the pause.
        (void)co_await run_vornex_feed(symbol, step, book);
        // Must stay ahead of the book update: after an abort the book may no longer be this feed's
        // to change.
        co_await throw_if_aborted();
        set_book_live(*book, false);
        co_await pause_feed(kReconnectPause);
    }
}

}  // namespace dudovevo
