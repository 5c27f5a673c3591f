/*
 * Keeps a shared book filled from one Bybit public websocket. run_bybit_feed loops over sessions;
 * a session connects, subscribes, marks the book live and then hands the parsed text messages,
 * under the book's mutex, to apply_bybit_message, which picks book, trade or ticker handling by
 * topic. A failure ends the session with an Error, and the loop marks the book not live, pauses
 * and connects again. The apply functions do no locking or waiting themselves.
 */
#include "market/feeds/bybit_feed.hpp"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/feeds/feed_stream.hpp"
#include "market/message_reading.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {

namespace asio = boost::asio;
namespace json = boost::json;

namespace {

constexpr std::chrono::milliseconds kPingPeriod{20'000};
constexpr std::chrono::milliseconds kReconnectPause{2'000};
constexpr std::string_view kPing = R"({"op":"ping"})";

// No readable number counts as not 1, so the message is then treated as a delta.
bool is_int_one(const json::value& v) {
    const auto n = json_i64(v);
    return n && *n == 1;
}

// Both lists are sorted before the branch, since assign_sorted and apply_sorted alike are handed
// ascending keys with one level each. If price 100 is listed with size 2 and later with size 3,
// only size 3 reaches the book.
void apply_orderbook(const json::value& message, const json::value& data, BookState& book) {
    std::vector<BookLevel> bids = sorted_last_wins(read_level_pairs(member(data, "b")));
    std::vector<BookLevel> asks = sorted_last_wins(read_level_pairs(member(data, "a")));
    // The venue restarts its sequence at 1 when it resends the whole book under the delta type.
    if (text_is(member(message, "type"), "snapshot") || is_int_one(member(data, "u"))) {
        // The vectors are moved from here, so this branch must return before the apply_sorted
        // calls below.
        book.bids.assign_sorted(std::move(bids));
        book.asks.assign_sorted(std::move(asks));
        return;
    }
    book.bids.apply_sorted(bids);
    book.asks.apply_sorted(asks);
}

// The latency is taken before the list is looked at, so a message whose data is no array still
// updates it.
void apply_trades(const json::value& message, const json::value& data, BookState& book, std::int64_t now) {
    if (const auto ts = json_i64(member(message, "ts"))) book.latency_ms = latency_between(now, *ts);
    const auto* list = data.if_array();
    if (list == nullptr) return;
    for (const auto& element : *list) {
        if (const auto trade = read_bybit_trade(element)) {
            // A price or size that was read as 0 goes no further: record_trade drops such a print.
            record_trade(book, trade->time_ms, trade->price, trade->size, trade->is_buy != 0);
        }
    }
}

// A ticker message without a readable markPrice leaves the last mark in place instead of clearing
// it.
void apply_ticker(const json::value& data, BookState& book) {
    if (const auto mark = decimal_text(member(data, "markPrice"))) book.mark_price = *mark;
}

// One connection from connect to the first failure; returns only with the failure.
asio::awaitable<Error> bybit_session(std::string symbol, std::string venue_id, std::string url,
                                     std::shared_ptr<SharedBook> book) {
    auto ws = co_await connect_websocket(std::string_view(url), venue_id);
    if (!ws) co_return ws.error();
    auto subscribed = co_await ws->write_text(bybit_subscription(symbol));
    if (!subscribed) co_return subscribed.error();
    // The book counts as live only once the subscription is written; after each co_return below,
    // run_bybit_feed takes the flag back.
    set_book_live(*book, true);

    PingTicker ticker(kPingPeriod);
    while (true) {
        auto event = co_await next_feed_event(*ws, &ticker, "stream ended");
        if (!event) co_return event.error();
        // A round with a ping due ends here, before event->message is read.
        if (event->ping_due) {
            auto sent = co_await ws->write_text(std::string(kPing));
            if (!sent) co_return sent.error();
            continue;
        }
        if (event->message.binary) continue;
        auto value = parse_json(event->message.data);
        if (!value) co_return value.error();
        // The lock lasts to the end of this round and is gone before the next co_await; a
        // std::mutex held across a suspension could be unlocked on another thread.
        const std::lock_guard lock(book->mutex);
        apply_bybit_message(*value, book->state, now_ms());
    }
}

}  // namespace

// One frame carries all three topics, for BTCUSDT orderbook.200.BTCUSDT, publicTrade.BTCUSDT and
// tickers.BTCUSDT. apply_bybit_message dispatches on the same prefixes, so a topic added here
// needs a branch there.
std::string bybit_subscription(const std::string& symbol) {
    json::object sub;
    sub["op"] = "subscribe";
    sub["args"] = json::array{"orderbook.200." + symbol, "publicTrade." + symbol, "tickers." + symbol};
    return write_json_sorted(sub);
}

std::optional<TradePrint> read_bybit_trade(const json::value& element) {
    const auto time = json_i64(member(element, "T"));
    if (!time) return std::nullopt;
    return TradePrint{*time, decimal_text(member(element, "p")).value_or(0.0),
                      decimal_text(member(element, "v")).value_or(0.0),
                      static_cast<std::uint8_t>(text_is(member(element, "S"), "Buy") ? 1 : 0)};
}

// A topic that matches none of the prefixes changes nothing.
void apply_bybit_message(const json::value& message, BookState& book, std::int64_t now) {
    const std::string_view topic = text_of(member(message, "topic"));
    const json::value& data = member(message, "data");
    if (topic.starts_with("orderbook.")) {
        apply_orderbook(message, data, book);
    } else if (topic.starts_with("publicTrade.")) {
        apply_trades(message, data, book, now);
    } else if (topic.starts_with("tickers.")) {
        apply_ticker(data, book);
    }
}

asio::awaitable<void> run_bybit_feed(std::string symbol, std::string venue_id, std::string url,
                                     std::shared_ptr<SharedBook> book) {
    while (true) {
        const Error error = co_await bybit_session(symbol, venue_id, url, book);
        // If throw_if_aborted throws, the loop ends here, with no error line and the live flag as
        // it was.
        co_await throw_if_aborted();
        write_feed_error_line("bybit feed " + symbol + ": " + error.text);
        // The flag falls before the pause, so the book does not count as live while no stream
        // feeds it.
        set_book_live(*book, false);
        co_await pause_feed(kReconnectPause);
    }
}

asio::awaitable<void> start_bybit_spot_feed(std::string symbol, std::shared_ptr<SharedBook> book) {
    co_await run_bybit_feed(std::move(symbol), "bybit_spot",
                            endpoint(Endpoint::BybitStream) + "/v5/public/spot", std::move(book));
}

asio::awaitable<void> start_bybit_linear_feed(std::string symbol, std::shared_ptr<SharedBook> book) {
    co_await run_bybit_feed(std::move(symbol), "bybit_linear",
                            endpoint(Endpoint::BybitStream) + "/v5/public/linear", std::move(book));
}

}  // namespace dudovevo
