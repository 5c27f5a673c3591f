/*
 * Probes market feeds by running them live for a while and printing one status line for each.
 * run_feeds_probe picks the rows, starts a feed per row that fills its own shared book, then loads
 * the instrument lists for the metadata part of the lines. After the wait it reads every book
 * under its mutex and prints. Rows, feeds and metadata are matched by index, so all three must
 * keep the same order.
 */
#include "diagnostics/feeds_mode.hpp"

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
#include "feeds/market_feed.hpp"
#include "venues/binance/feed_config.hpp"
#include "venues/dispatch/instrument_list.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;

constexpr std::string_view kProbeStep = "0.1";

// The generic lists give contract sizes; these two give coins.
bool lists_in_coins(VenueId venue) {
    return find_binance_feed_config(venue) != nullptr || venue == VenueId::BybitSpot;
}

// Hands the coroutine's result to a caller that runs a task without a return value. `lines` must
// outlive the task, and it is filled only once all lists have been tried.
asio::awaitable<void> metadata_into(std::vector<FeedProbePair> rows, std::vector<std::string>* lines) {
    *lines = co_await run_feeds_mode(std::move(rows));
}

// The book is shared between the feed that fills it and the probe that reads it. The handle must
// stay alive as long as the feed is to run.
struct ProbedFeed {
    FeedProbePair row;
    std::shared_ptr<SharedBook> book;
    TaskHandle task;
};

}  // namespace

std::vector<FeedProbePair> select_feed_probe_rows(std::span<const std::string> venue_ids) {
    std::vector<FeedProbePair> rows;
    // Walking the table instead of the ids is what keeps the table order and makes an id given
    // twice yield its row once.
    for (const FeedProbePair& row : FEED_PROBE_PAIRS) {
        if (venue_ids.empty() || std::ranges::find(venue_ids, stored_id(row.venue)) != venue_ids.end()) {
            rows.push_back(row);
        }
    }
    return rows;
}

// The symbol must match exactly, case included. A failed load and a missing symbol both become
// text, so the caller gets a line in either case.
std::string feed_metadata_line(const Result<std::vector<VenueInstrument>>& list, std::string_view symbol,
                               bool unit_multiplier) {
    if (!list) return "symbols ERROR " + list.error().text;
    const auto found =
        std::ranges::find_if(*list, [symbol](const VenueInstrument& row) { return row.symbol == symbol; });
    std::string detail = "NOT FOUND";
    if (found != list->end()) {
        const std::string multiplier = unit_multiplier ? "1" : plain_number(found->contract_size);
        detail = "tick " + found->tick + " step " + found->step + " mult " + multiplier;
    }
    return std::to_string(list->size()) + " instr, BTC: " + detail;
}

asio::awaitable<std::vector<std::string>> run_feeds_mode(std::vector<FeedProbePair> rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const FeedProbePair& row : rows) {
        const auto list = co_await load_instrument_list(row.venue);
        // A list that fails to load still adds its line. Skipping it would shift the later lines
        // onto the wrong feeds.
        lines.push_back(feed_metadata_line(list, row.symbol, lists_in_coins(row.venue)));
    }
    co_return lines;
}

std::string feed_status_line(const FeedProbePair& row, const BookState& book, std::string_view metadata) {
    std::optional<std::int64_t> bid_key;
    std::optional<std::int64_t> ask_key;
    // Both sides are sorted by ascending price key, so the best bid is the last entry and the best
    // ask the first. An empty side leaves its key unset and prints as None.
    if (!book.bids.empty()) bid_key = std::prev(book.bids.end())->key;
    if (!book.asks.empty()) ask_key = book.asks.begin()->key;
    const auto price = [](std::optional<std::int64_t> key) -> std::optional<double> {
        if (!key) return std::nullopt;
        // Keys are prices times 1e8: 6500010000000 reads as 65000.1.
        return static_cast<double>(*key) / 1e8;
    };
    std::optional<double> last;
    if (book.last_trade) last = book.last_trade->first;
    // The check compares the integer keys, so equal prices count as crossed without any rounding.
    // It needs both sides; a one-sided book is never marked.
    const bool crossed = bid_key && ask_key && *bid_key >= *ask_key;
    return pad_right(stored_id(row.venue), 13) + " " + pad_right(row.symbol, 14) + " bid " +
           debug_optional(price(bid_key)) + " ask " + debug_optional(price(ask_key)) + " lv " +
           std::to_string(book.bids.size()) + "/" + std::to_string(book.asks.size()) + " trades " +
           pad_left(std::to_string(book.trades.size()), 4) + " last " + debug_optional(last) + " " +
           (crossed ? "CROSSED " : "") + "| " + std::string(metadata) + "\n";
}

int run_feeds_probe(Runtime& rt, std::span<const std::string> args, std::chrono::milliseconds wait) {
    // The first argument is the option itself. The min keeps subspan within bounds when `args` is
    // empty, which then selects all rows.
    const std::vector<FeedProbePair> rows =
        select_feed_probe_rows(args.subspan(std::min<std::size_t>(1, args.size())));

    // The feeds run until the mode ends; their handles stop them before the runtime goes.
    std::vector<ProbedFeed> feeds;
    feeds.reserve(rows.size());
    for (const FeedProbePair& row : rows) {
        auto book = std::make_shared<SharedBook>();
        TaskHandle task =
            spawn_market_feed(rt, row.venue, std::string(row.symbol), std::string(kProbeStep), book);
        feeds.push_back({row, std::move(book), std::move(task)});
    }

    std::vector<std::string> metadata;
    // The feeds are already running here, so the time spent loading lists comes on top of `wait`.
    run_until_complete(rt, "feeds metadata", metadata_into(rows, &metadata));

    std::this_thread::sleep_for(wait);

    for (std::size_t i = 0; i < feeds.size(); ++i) {
        std::string line;
        {
            // The lock covers only the formatting. It is released before the write, so slow
            // console output does not hold up users of the book.
            const std::lock_guard lock(feeds[i].book->mutex);
            line = feed_status_line(feeds[i].row, feeds[i].book->state,
                                    i < metadata.size() ? metadata[i] : std::string());
        }
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    return 0;
}

int feeds_mode(Runtime& rt, std::span<const std::string> args) {
    return run_feeds_probe(rt, args, std::chrono::seconds(10));
}

}  // namespace dudovevo
