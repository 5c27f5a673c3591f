#include "feeds/generic_feed.hpp"

#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "feeds/feed_stream.hpp"
#include "feeds/generic_stream_reader.hpp"
#include "transport/websocket.hpp"
#include "venues/dispatch/market_message.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo {

namespace asio = boost::asio;

namespace {

// The member under which the parser finds a REST depth snapshot.
constexpr std::string_view kSnapshotMember = "__snapshot";

constexpr std::chrono::seconds kNoPingPeriod{3600};
constexpr std::chrono::milliseconds kReconnectPause{2000};

std::chrono::milliseconds ping_period(const MarketConnector& connector) {
    if (!connector.ping) return kNoPingPeriod;
    // A zero period would make every wait end at once and flood the venue with pings; a period from a
    // venue's reply beyond the idle ping would overflow the clock and is no keep-alive anyway.
    const auto secs = std::clamp<std::uint64_t>(connector.ping_every_secs, 1, kNoPingPeriod.count());
    return std::chrono::seconds{secs};
}

// The rest of a snapshot entry, or nothing for an entry that is sent.
std::optional<std::string> snapshot_url(const std::string& entry) {
    if (!entry.starts_with(kSnapshotEntryPrefix)) return std::nullopt;
    return entry.substr(kSnapshotEntryPrefix.size());
}

asio::awaitable<Result<void>> apply_snapshot(VenueId venue, std::string url,
                                             std::shared_ptr<SharedBook> book) {
    auto body = co_await fetch_json(venue_get_request(venue, url));
    if (!body) co_return body.error();
    boost::json::object message;
    message[kSnapshotMember] = std::move(*body);
    const boost::json::value value(std::move(message));
    {
        const std::lock_guard lock(book->mutex);
        // A heartbeat reply makes no sense for a message the venue never sent.
        (void)parse_market_message(venue, value, book->state);
    }
    co_return Result<void>{};
}

// One connection from the connector to the first failure; returns only with the failure.
asio::awaitable<Error> generic_session(VenueId venue, std::string symbol, std::shared_ptr<SharedBook> book,
                                       ConnectorSource source) {
    auto connector = co_await source(venue, symbol);
    if (!connector) co_return connector.error();

    WsRequest request{connector->url, {{"User-Agent", std::string(kWsUserAgent)}}};
    auto ws = co_await connect_websocket(std::move(request), stored_id(venue));
    if (!ws) co_return ws.error();

    std::optional<std::string> pending_snapshot;
    for (const std::string& entry : connector->subscribe) {
        if (auto url = snapshot_url(entry)) {
            pending_snapshot = std::move(url);
            continue;
        }
        auto sent = co_await ws->write_text(entry);
        if (!sent) co_return sent.error();
    }

    {
        const std::lock_guard lock(book->mutex);
        book->state.live = true;
        book->state.bids.clear();
        book->state.asks.clear();
    }

    if (pending_snapshot) {
        auto applied = co_await apply_snapshot(venue, std::move(*pending_snapshot), book);
        if (!applied) co_return applied.error();
    }

    // The parser's buffers serve every message of the connection.
    GenericStreamReader reader;
    PingTicker ticker(ping_period(*connector));
    // The first tick is due at once: the first ping goes out one period from now.
    ticker.consume();

    while (true) {
        auto event = co_await next_feed_event(*ws, &ticker, "stream ended");
        if (!event) co_return event.error();
        if (event->ping_due) {
            if (!connector->ping) continue;
            auto sent = co_await ws->write_text(*connector->ping);
            if (!sent) co_return sent.error();
            continue;
        }
        std::optional<std::string> text = feed_message_text(std::move(event->message), true);
        if (!text) continue;
        if (*text == "Ping") {
            auto sent = co_await ws->write_text("Pong");
            if (!sent) co_return sent.error();
            continue;
        }
        // Venues mix plain-text acknowledgements into their streams: not worth a reconnect.
        if (!reader.read(*text)) continue;
        std::optional<std::string> reply;
        {
            const std::lock_guard lock(book->mutex);
            reply = reader.apply(venue, book->state);
        }
        if (reply) {
            auto sent = co_await ws->write_text(std::move(*reply));
            if (!sent) co_return sent.error();
        }
    }
}

}  // namespace

asio::awaitable<void> run_generic_feed(VenueId venue, std::string symbol, std::shared_ptr<SharedBook> book,
                                       ConnectorSource source) {
    while (true) {
        const Error error = co_await generic_session(venue, symbol, book, source);
        co_await throw_if_aborted();
        write_feed_error_line(std::string(stored_id(venue)) + " feed " + symbol + ": " + error.text);
        set_book_live(*book, false);
        co_await pause_feed(kReconnectPause);
    }
}

asio::awaitable<void> run_generic_feed(VenueId venue, std::string symbol, std::shared_ptr<SharedBook> book) {
    co_await run_generic_feed(venue, std::move(symbol), std::move(book), market_connector);
}

}  // namespace dudovevo
