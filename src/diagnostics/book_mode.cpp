/*
 * Watches one live order book from the console. The arguments are turned into a feed choice, the
 * feed runs as a task on a runtime lane and fills a SharedBook, and the calling thread wakes at a
 * fixed interval to print the state of that book. The two sides meet only in the SharedBook, whose
 * mutex is taken for each reading.
 */
#include "diagnostics/book_mode.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "core/task.hpp"
#include "diagnostics/debug_forms.hpp"
#include "feeds/binance_feeds.hpp"
#include "feeds/bybit_feed.hpp"
#include "feeds/vornex_feed.hpp"

namespace dudovevo {

namespace {

constexpr std::string_view kBinancePrefix = "binance:";
constexpr std::string_view kBybitPrefix = "bybit:";
constexpr std::string_view kDefaultSymbol = "BTC-SWAP-USDT";
constexpr std::string_view kDefaultStep = "0.1";

constexpr int kLines = 10;

// Level keys are prices scaled by 1e8, so a key of 6500050000000 reads as 65000.5. Comparisons
// stay on the integer keys, and the conversion serves display.
double key_price(std::int64_t key) { return static_cast<double>(key) / 1e8; }

TaskHandle start_feed(Runtime& rt, BookProbeSetup setup, std::shared_ptr<SharedBook> book) {
    // On a lane, as the window's feeds run.
    boost::asio::io_context& lane = rt.next_lane();
    switch (setup.feed) {
        case BookFeed::BinanceUsdm:
            return spawn(lane, "book feed",
                         start_binance_usdm_feed(rt, std::move(setup.symbol), std::move(book)));
        case BookFeed::BybitLinear:
            return spawn(lane, "book feed",
                         start_bybit_linear_feed(std::move(setup.symbol), std::move(book)));
        case BookFeed::Vornex:
            return spawn(lane, "book feed",
                         vornex_feed_task(std::move(setup.symbol), std::move(setup.step), std::move(book)));
    }
    return {};
}

void print_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace

// For "binance:BTCUSDT" the eight prefix characters are cut and the Binance feed gets "BTCUSDT". A
// bare "binance:" leaves an empty symbol, which is passed on as it is.
BookProbeSetup book_probe_setup(std::span<const std::string> args) {
    const std::string_view symbol = args.size() > 1 ? std::string_view(args[1]) : kDefaultSymbol;
    std::string step(args.size() > 2 ? std::string_view(args[2]) : kDefaultStep);
    if (symbol.starts_with(kBinancePrefix)) {
        return {BookFeed::BinanceUsdm, std::string(symbol.substr(kBinancePrefix.size())), std::move(step)};
    }
    if (symbol.starts_with(kBybitPrefix)) {
        return {BookFeed::BybitLinear, std::string(symbol.substr(kBybitPrefix.size())), std::move(step)};
    }
    return {BookFeed::Vornex, std::string(symbol), std::move(step)};
}

std::string book_status_line(const BookState& book) {
    std::optional<double> ask;
    std::optional<double> bid;
    // Asks and bids are both ordered by rising key, so the best ask is the first element and the
    // best bid the last. An empty side keeps its optional unset.
    if (!book.asks.empty()) ask = key_price(book.asks.begin()->key);
    std::size_t crossed = 0;
    if (!book.bids.empty()) {
        const std::int64_t best_bid = std::prev(book.bids.end())->key;
        bid = key_price(best_bid);
        // Counts the asks priced at or below the best bid, which a consistent book does not have.
        // With a best bid of 100.5 and asks at 100.4, 100.5 and 100.6 the result is 2; without
        // bids it stays 0.
        crossed = static_cast<std::size_t>(
            std::count_if(book.asks.begin(), book.asks.end(),
                          [best_bid](const BookLevel& l) { return l.key <= best_bid; }));
    }
    std::optional<double> last;
    if (book.last_trade) last = book.last_trade->first;
    return "ask " + debug_optional(ask) + " bid " + debug_optional(bid) + " last " + debug_optional(last) +
           " | levels a=" + std::to_string(book.asks.size()) + " b=" + std::to_string(book.bids.size()) +
           " | asks at/below best bid: " + std::to_string(crossed) + " | trades " +
           std::to_string(book.trades.size()) + " | lag " + debug_optional(book.latency_ms) + " ms\n";
}

int run_book_probe(Runtime& rt, std::span<const std::string> args, std::chrono::milliseconds tick) {
    auto book = std::make_shared<SharedBook>();
    // Held to the end so the feed stops with the mode, before the runtime goes.
    const TaskHandle feed = start_feed(rt, book_probe_setup(args), book);
    for (int i = 0; i < kLines; ++i) {
        // Sleeping comes first, which gives the feed one tick to connect before the first line. A
        // line with empty sides therefore means that nothing had arrived by then.
        std::this_thread::sleep_for(tick);
        std::string line;
        {
            // The lock covers the formatting and is gone before the write, so a blocked console
            // cannot stall the feed.
            const std::lock_guard lock(book->mutex);
            line = book_status_line(book->state);
        }
        print_line(line);
    }
    return 0;
}

int book_mode(Runtime& rt, std::span<const std::string> args) {
    return run_book_probe(rt, args, std::chrono::seconds(1));
}

}  // namespace dudovevo
