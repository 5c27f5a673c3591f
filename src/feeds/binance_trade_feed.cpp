#include <boost/json/value.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.hpp"
#include "core/json.hpp"
#include "feeds/binance_feeds.hpp"
#include "feeds/binance_stream_text.hpp"
#include "feeds/feed_stream.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {

namespace asio = boost::asio;
namespace json = boost::json;

namespace {

constexpr std::chrono::milliseconds kReconnectPause{2'000};

void apply_agg_trade(const json::value& event, const BinanceFeedConfig& config, std::string_view symbol,
                     BookState& book, std::int64_t now) {
    if (const auto sent = json_i64(member(event, "E"))) book.latency_ms = latency_between(now, *sent);
    const auto price = decimal_text(member(event, "p"));
    const auto quantity = decimal_text(member(event, "q"));
    const auto time = json_i64(member(event, "T"));
    if (!price || !quantity || !time) return;
    double size = *quantity;
    if (config.is_coin_margined && *price > 0.0) size = size * binance_contract_value(symbol) / *price;
    // "m": the buyer was the maker, so the taker sold.
    record_trade(book, *time, *price, size, !is_true(member(event, "m")));
}

// One connection from connect to the first failure; returns only with the failure.
asio::awaitable<Error> trade_session(std::string symbol, const BinanceFeedConfig& config,
                                     std::shared_ptr<SharedBook> book) {
    const std::string url = binance_trade_stream_url(config, symbol);
    auto ws = co_await connect_websocket(std::string_view(url), stored_id(config.venue));
    if (!ws) co_return ws.error();
    BinanceStreamReader reader;
    while (true) {
        auto event = co_await next_feed_event(*ws, nullptr, "stream ended");
        if (!event) co_return event.error();
        if (event->message.binary) continue;
        const std::int64_t now = now_ms();
        const Result<void> applied =
            apply_binance_trade_text(reader, event->message.data, config, symbol, *book, now);
        if (!applied) co_return applied.error();
    }
}

}  // namespace

void apply_binance_trade_message(const json::value& message, const BinanceFeedConfig& config,
                                 std::string_view symbol, BookState& book, std::int64_t now) {
    const json::value& event = member(message, "data");
    const json::value& type = member(event, "e");
    if (text_is(type, "markPriceUpdate")) {
        if (const auto mark = decimal_text(member(event, "p"))) book.mark_price = *mark;
    } else if (text_is(type, "aggTrade")) {
        apply_agg_trade(event, config, symbol, book, now);
    }
}

asio::awaitable<void> run_binance_trade_feed(std::string symbol, const BinanceFeedConfig& config,
                                             std::shared_ptr<SharedBook> book) {
    // The book's live flag is the depth feed's: a lost trade stream only stops the tape.
    while (true) {
        const Error error = co_await trade_session(symbol, config, book);
        co_await throw_if_aborted();
        write_feed_error_line("binance trades " + symbol + ": " + error.text);
        co_await pause_feed(kReconnectPause);
    }
}

}  // namespace dudovevo
