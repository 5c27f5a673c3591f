#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "market/book_state.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {

// The keep-alive period of a feed: the first tick is due at once, then one every period.
class PingTicker {
  public:
    using Clock = std::chrono::steady_clock;

    explicit PingTicker(std::chrono::milliseconds period);

    bool due() const;
    // Time until the next tick; zero when it is due.
    std::chrono::milliseconds remaining() const;
    // Takes the due tick; the next falls one period after it (or a period from now, when the feed
    // fell more than a period behind).
    void consume();

  private:
    Clock::time_point next_;
    std::chrono::milliseconds period_;
};

// What a feed's stream gave next: a message, or the moment to send the keep-alive ping.
struct FeedEvent {
    bool ping_due = false;
    WsMessage message;
};

// Waits for the next message, or, with a ticker, for its tick when that comes first (a due tick goes
// first, so a busy stream never starves the ping). Errors: "closed by server" after the venue's close
// frame, `ended_text` once the connection is gone without one, otherwise the WebSocket's text.
boost::asio::awaitable<Result<FeedEvent>> next_feed_event(WebSocket& ws, PingTicker* ticker,
                                                          std::string_view ended_text);

// The next text frame of a stream without pings, read as JSON; binary frames are skipped. Errors as
// next_feed_event's with "stream ended", or the JSON reader's text.
boost::asio::awaitable<Result<boost::json::value>> next_json_frame(WebSocket& ws);

// A text frame as it is; a binary frame through gunzip_frame, and when that fails, as lossy UTF-8
// (`lossy_binary`) or not at all.
std::optional<std::string> feed_message_text(WsMessage message, bool lossy_binary);

// Ends the task when it was aborted: a read or wait that the abort cut short returns an error
// like any other, and the feed must not report it or touch the book after it.
boost::asio::awaitable<void> throw_if_aborted();

// One line on standard error, written whole.
void write_feed_error_line(std::string_view line);

void set_book_live(SharedBook& book, bool live);

// Sleeps for the pause between sessions; an abort of the task ends it at once.
boost::asio::awaitable<void> pause_feed(std::chrono::milliseconds pause);

}  // namespace dudovevo
