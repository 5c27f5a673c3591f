#include <algorithm>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "core/task.hpp"
#include "feeds/binance_feeds.hpp"
#include "feeds/binance_stream_text.hpp"
#include "feeds/feed_stream.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "transport/http_client.hpp"
#include "transport/websocket.hpp"

namespace dudovevo {

namespace asio = boost::asio;
namespace json = boost::json;

namespace {

constexpr std::chrono::milliseconds kReconnectPause{2'000};

std::optional<std::uint64_t> non_negative_integer(const json::value& v) {
    if (v.is_uint64()) return v.get_uint64();
    if (v.is_int64() && v.get_int64() >= 0) return static_cast<std::uint64_t>(v.get_int64());
    return std::nullopt;
}

std::uint64_t update_id(const json::value& event, std::string_view key) {
    return non_negative_integer(member(event, key)).value_or(0);
}

// The levels of one side, in coins on a coin-margined row (contracts × contract value at the price).
std::vector<BookLevel> side_levels(const json::value& list, const BinanceFeedConfig& config,
                                   std::string_view symbol) {
    std::vector<BookLevel> levels = read_level_pairs(list);
    if (!config.is_coin_margined) return levels;
    const double contract_value = binance_contract_value(symbol);
    for (BookLevel& level : levels) {
        level.size = level.key > 0 ? level.size * contract_value * 1e8 / static_cast<double>(level.key) : 0.0;
    }
    return levels;
}

// Whether the event continues the chain; an error when the session has to start over.
Result<bool> accept_event(const json::value& event, const BinanceDepthChain& chain, bool is_spot) {
    const std::uint64_t first = update_id(event, "U");
    const std::uint64_t final_id = update_id(event, "u");
    if (final_id < chain.snapshot_id) return false;
    if (!chain.synced) {
        if (first > chain.snapshot_id && first - chain.snapshot_id > 1) {
            return Error{"depth gap after snapshot, resync"};
        }
        return true;
    }
    const bool continues = is_spot ? first != 0 && first - 1 == chain.last_final_id
                                   : update_id(event, "pu") == chain.last_final_id;
    if (!continues) return Error{"depth sequence broken, resync"};
    return true;
}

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

Result<BinanceDepthChain> apply_binance_snapshot(const json::value& reply, const BinanceFeedConfig& config,
                                                 std::string_view symbol, BookState& book) {
    const auto snapshot_id = non_negative_integer(member(reply, "lastUpdateId"));
    if (!snapshot_id) return Error{"depth snapshot without lastUpdateId"};
    book.bids.assign_sorted(sorted_last_wins(side_levels(member(reply, "bids"), config, symbol)));
    book.asks.assign_sorted(sorted_last_wins(side_levels(member(reply, "asks"), config, symbol)));
    book.live = true;
    return BinanceDepthChain{*snapshot_id, false, 0};
}

Result<void> apply_binance_depth_message(const json::value& message, BinanceDepthChain& chain,
                                         const BinanceFeedConfig& config, std::string_view symbol,
                                         BookState& book) {
    const json::value& event = member(message, "data");
    if (!text_is(member(event, "e"), "depthUpdate")) return {};
    const auto accepted = accept_event(event, chain, config.is_spot);
    if (!accepted) return accepted.error();
    if (!*accepted) return {};
    chain.synced = true;
    chain.last_final_id = update_id(event, "u");
    // Sorted with the last change of a price winning: the same as applying them one by one.
    const std::vector<BookLevel> bids = sorted_last_wins(side_levels(member(event, "b"), config, symbol));
    book.bids.apply_sorted(bids);
    const std::vector<BookLevel> asks = sorted_last_wins(side_levels(member(event, "a"), config, symbol));
    book.asks.apply_sorted(asks);
    return {};
}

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
