/*
 * Shared building blocks for the feed loops: a ping timer, a wait that yields either a message or
 * a due ping, frame decoding, and the steps between two sessions. A session calls next_feed_event
 * again and again with the same ticker, which carries the ping schedule from one call to the next.
 * After a failed session a loop calls throw_if_aborted before it reports the error, clears the
 * live flag or pauses.
 */
#include "feeds/feed_stream.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>
#include <cstdio>
#include <mutex>
#include <utility>

#include "core/json.hpp"
#include "core/text.hpp"
#include "transport/gzip.hpp"

namespace dudovevo {

namespace asio = boost::asio;

PingTicker::PingTicker(std::chrono::milliseconds period) : next_(Clock::now()), period_(period) {}

bool PingTicker::due() const { return Clock::now() >= next_; }

std::chrono::milliseconds PingTicker::remaining() const {
    const auto now = Clock::now();
    if (now >= next_) return std::chrono::milliseconds{0};
    // Rounded up, so a wait never ends just before the tick and spins.
    return std::chrono::ceil<std::chrono::milliseconds>(next_ - now);
}

void PingTicker::consume() {
    // Counts from the planned tick, so small delays do not add up. With a 20 s period and a tick
    // due at 0 s, taking it at 3 s puts the next at 20 s; taking it at 45 s finds 20 s already
    // past and moves on to 65 s instead of firing a burst of missed ticks.
    next_ += period_;
    const auto now = Clock::now();
    if (next_ <= now) next_ = now + period_;
}

asio::awaitable<Result<FeedEvent>> next_feed_event(WebSocket& ws, PingTicker* ticker,
                                                   std::string_view ended_text) {
    while (true) {
        if (ticker != nullptr && ticker->due()) {
            ticker->consume();
            co_return FeedEvent{true, {}};
        }
        // Stays empty without a ticker, so the read gets no time limit; otherwise it is worked out
        // afresh on each round.
        std::optional<std::chrono::milliseconds> deadline;
        if (ticker != nullptr) deadline = ticker->remaining();
        auto message = co_await ws.read(deadline);
        if (message) co_return FeedEvent{false, std::move(*message)};
        // The deadline was the ticker's: go round and send the ping.
        if (ticker != nullptr && message.error().text == kWsTimedOut && ticker->due()) continue;
        // Asked before the error text is compared, so a close by the peer is reported as such even
        // when the text is kWsClosed.
        if (ws.closed_by_peer()) co_return Error{"closed by server"};
        if (message.error().text == kWsClosed) co_return Error{std::string(ended_text)};
        co_return message.error();
    }
}

asio::awaitable<Result<boost::json::value>> next_json_frame(WebSocket& ws) {
    while (true) {
        auto event = co_await next_feed_event(ws, nullptr, "stream ended");
        if (!event) co_return event.error();
        if (event->message.binary) continue;
        co_return parse_json(event->message.data);
    }
}

std::optional<std::string> feed_message_text(WsMessage message, bool lossy_binary) {
    if (!message.binary) return std::move(message.data);
    if (auto text = gunzip_frame(message.data)) return text;
    if (lossy_binary) return utf8_lossy(message.data);
    return std::nullopt;
}

asio::awaitable<void> throw_if_aborted() {
    const asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
    if (state.cancelled() != asio::cancellation_type::none) {
        // The exception unwinds through the awaiting feed loop, which has no other way out.
        throw boost::system::system_error(asio::error::operation_aborted);
    }
}

void write_feed_error_line(std::string_view line) {
    std::string text(line);
    // Joined to the text first, so that a single fwrite carries the whole line.
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void set_book_live(SharedBook& book, bool live) {
    const std::lock_guard lock(book.mutex);
    book.state.live = live;
}

asio::awaitable<void> pause_feed(std::chrono::milliseconds pause) {
    asio::steady_timer timer(co_await asio::this_coro::executor, pause);
    // An abort cancels the wait and ends the task at the next one; either way the pause is over.
    co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
}

}  // namespace dudovevo
