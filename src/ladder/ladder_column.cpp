/*
 * Keeps a ladder column's market, feed and trading limits consistent, and works out the prices of
 * its book-based actions. Opening a column or changing its market fills in the symbol and step
 * first and starts the feed afterwards, because start_feed reads them from the column. The feed
 * task and the column share the book, so action_price reads it under the book's mutex. Prices are
 * compared as integer keys, 1e8 units to one price unit, which keeps tick arithmetic exact.
 */
#include "ladder/ladder_column.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <mutex>
#include <utility>

#include "core/decimal_format.hpp"
#include "feeds/market_feed.hpp"
#include "market/message_reading.hpp"

namespace dudovevo {

namespace {

constexpr double kDefaultTick = 0.01;
constexpr std::string_view kDefaultStep = "0.01";

std::optional<double> positive_value(std::string_view text) {
    const auto v = parse_decimal(text);
    if (!v || *v <= 0.0) return std::nullopt;
    return v;
}

TaskHandle start_feed(Runtime& rt, const LadderColumn& column) {
    if (column.symbol.empty()) return {};
    return spawn_market_feed(rt, venue_or_vornex(column.venue_id), column.symbol, column.step_text,
                             column.book);
}

// The new book goes in before the new task starts, and the old task is aborted first: an update it
// still finishes lands in the old book, which nobody reads any more.
void restart_feed(LadderColumn& column, Runtime& rt) {
    column.feed_task.abort();
    column.book = std::make_shared<SharedBook>();
    column.feed_task = start_feed(rt, column);
    // The last price belonged to the old feed and must not be shown as the new market's.
    column.last_price.reset();
}

// Multiples of `unit` (positive) at or above / at or below `key`, within the key range.
std::int64_t round_up_to(std::int64_t key, std::int64_t unit) {
    std::int64_t q = key / unit;
    // Division truncates toward zero, so only a positive remainder needs a step up: 101 by 25
    // gives 4, then 5, so 125, while -101 gives -100 at once. The second test keeps q * unit from
    // overflowing.
    if (key % unit > 0 && q < std::numeric_limits<std::int64_t>::max() / unit) ++q;
    return q * unit;
}

std::int64_t round_down_to(std::int64_t key, std::int64_t unit) {
    std::int64_t q = key / unit;
    // The mirror case: -101 by 25 gives -4 with remainder -1, so q becomes -5 and the result -125.
    if (key % unit < 0 && q > std::numeric_limits<std::int64_t>::min() / unit) --q;
    return q * unit;
}

// a + b, or nothing when it leaves the key range.
std::optional<std::int64_t> added(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
    return out;
}

}  // namespace

std::uint64_t step_decimals(std::string_view step_text) {
    const auto dot = step_text.find('.');
    if (dot == std::string_view::npos) return 0;
    const std::string_view rest = step_text.substr(dot + 1);
    // With no second '.', find returns npos and the whole rest counts; "1.25.7" gives 2.
    return rest.substr(0, rest.find('.')).size();
}

double step_value(std::string_view step_text) { return positive_value(step_text).value_or(kDefaultTick); }

LadderColumn open_column(Runtime& rt, std::uint32_t connection_id, std::string venue_id, std::string symbol,
                         std::string step_text) {
    LadderColumn column;
    column.connection_id = connection_id;
    column.venue_id = std::move(venue_id);
    column.symbol = std::move(symbol);
    column.step_text = std::move(step_text);
    column.tick = step_value(column.step_text);
    column.price_decimals = step_decimals(column.step_text);
    column.row_step_key = price_key(column.tick);
    // Must come after the fields above, as the feed is started from the column's venue, symbol,
    // step text and book.
    column.feed_task = start_feed(rt, column);
    return column;
}

void set_column_market(LadderColumn& column, Runtime& rt, std::string symbol,
                       std::span<const std::string> price_steps, std::uint32_t compression) {
    std::string chosen(kDefaultStep);
    double tick = kDefaultTick;
    // The first listed step is taken as the tick; an empty list leaves both defaults.
    if (!price_steps.empty()) {
        tick = step_value(price_steps.front());
        chosen = price_steps.front();
    }
    const double target = static_cast<double>(compression) * tick;
    // The slack of one millionth keeps a step equal to the target from being refused over
    // floating-point rounding.
    const double limit = target * 1.000001;
    double best = tick;
    for (const std::string& step : price_steps) {
        const auto v = positive_value(step);
        if (!v || *v > limit) continue;
        const double rows = target / *v;
        // A row must hold a whole number of feed steps. With tick 0.01 and compression 10 the
        // target is 0.1: 0.04 gives 2.5 and is skipped, 0.05 gives 2 and can be chosen, 0.25 is
        // already over the limit.
        if (std::abs(rows - std::round(rows)) > 1e-6) continue;
        if (*v > best) {
            best = *v;
            chosen = step;
        }
    }

    // Compared before the moves below overwrite the old values.
    const bool market_changed = symbol != column.symbol || chosen != column.step_text;
    column.symbol = std::move(symbol);
    column.step_text = std::move(chosen);
    if (market_changed) restart_feed(column, rt);

    // Decimals follow the first step rather than the chosen one, so prices keep the same digits at
    // every compression.
    column.price_decimals = price_steps.empty() ? 2 : step_decimals(price_steps.front());
    column.row_step_key = price_key(target);
    column.tick = tick;
    column.compression = compression;
    // The old top key lay on another row grid; zero makes place_rows centre the ladder afresh.
    column.top_price_key = 0;
    column.follow_price = true;
    // lay_out only ever widens this column, so it has to be reset for a new market.
    column.price_col_width = 0.0f;
    column.scroll_remainder = 0.0f;
}

void apply_instrument_limits(LadderColumn& column, const InstrumentInfo& instrument) {
    if (!column.size_in_usd) {
        // A quantity step that cannot be read counts as 1. The larger of minimum and step is used:
        // 0.001 and 0.01 give "0.01".
        const double step = parse_decimal(instrument.qty_step).value_or(1.0);
        // std::max would keep a NaN minimum: such a value takes no part in the comparison.
        const double size = std::isnan(instrument.min_qty) ? step : std::max(instrument.min_qty, step);
        column.size_text = format_trimmed_decimal(size);
    }
    // A maximum of 0 becomes 1, since std::clamp needs its lower bound not above its upper one.
    const std::uint32_t most = std::max<std::uint32_t>(instrument.max_leverage, 1);
    column.leverage = std::clamp<std::uint32_t>(column.leverage, 1, most);
}

void apply_instrument(LadderColumn& column, Runtime& rt, const InstrumentInfo& instrument) {
    set_column_market(column, rt, instrument.symbol, instrument.price_steps, 1);
    apply_instrument_limits(column, instrument);
}

void stop_column_feed(LadderColumn& column) {
    column.feed_task.abort();
    // An empty handle marks the column as having no feed.
    column.feed_task = {};
    column.book = std::make_shared<SharedBook>();
    column.last_price.reset();
}

void restart_column_feed(LadderColumn& column, Runtime& rt) { restart_feed(column, rt); }

const InstrumentInfo* find_column_instrument(const InstrumentCatalog::List& catalogue,
                                             const LadderColumn& column) {
    const auto it = std::find_if(catalogue.begin(), catalogue.end(), [&](const InstrumentInfo& i) {
        return i.venue_id == column.venue_id && i.symbol == column.symbol;
    });
    // The pointer leads into `catalogue` and is valid only as long as that list is.
    return it == catalogue.end() ? nullptr : &*it;
}

void set_column_compression(LadderColumn& column, Runtime& rt, const InstrumentCatalog& catalog,
                            std::uint32_t value) {
    value = std::clamp<std::uint32_t>(value, 1, kMaxCompression);
    // The column's own venue: another venue's row of the same name has other steps.
    const auto row = catalog.find(column.venue_id, column.symbol);
    if (!row) return;
    // The symbol is copied into the call and stays the same, so the feed restarts only if another
    // step is chosen.
    set_column_market(column, rt, column.symbol, row->price_steps, value);
}

std::optional<ActionPrice> action_price(const LadderColumn& column, std::string_view action_id,
                                        const std::shared_ptr<LogBuffer>& log) {
    std::int64_t tick_key = price_key(column.tick);
    // A key of zero or less also becomes 1, so the rounding below never divides by zero.
    if (tick_key < 2) tick_key = 1;

    std::optional<std::int64_t> best_ask;
    std::optional<std::int64_t> best_bid;
    {
        // The lock covers only the copying of two keys; logging and arithmetic run without it.
        // Both sides are sorted by rising key, so the best ask is the first level and the best bid
        // the last.
        const std::lock_guard lock(column.book->mutex);
        const BookState& book = column.book->state;
        if (!book.asks.empty()) best_ask = book.asks.begin()->key;
        if (!book.bids.empty()) best_bid = std::prev(book.bids.end())->key;
    }
    if (!best_ask || !best_bid) {
        append_log_line(log, column.symbol + ": стакан ещё пуст");
        return std::nullopt;
    }
    const std::int64_t ask = *best_ask;
    const std::int64_t bid = *best_bid;
    const bool is_buy = action_id.starts_with("buy");

    std::int64_t key = 0;
    if (action_id == "buy_bid") {
        key = bid;
    } else if (action_id == "buy_before_bid") {
        const auto inside = added(bid, tick_key);
        // One tick better than the best bid, unless that would reach the ask: bid 100, ask 103,
        // tick 1 gives 101, but with ask 101 the price stays at 100.
        key = inside && *inside < ask ? *inside : bid;
    } else if (action_id == "sell_ask") {
        key = ask;
    } else if (action_id == "buy_market") {
        // A limit 0.2% beyond the ask, rounded away from the market onto the tick grid: ask key
        // 10000 with tick 25 gives about 10020, then 10025.
        key = round_up_to(saturating_i64(static_cast<double>(ask) * 1.002), tick_key);
    } else if (action_id == "sell_market") {
        // The same below the bid: 10000 gives about 9980, then 9975.
        key = round_down_to(saturating_i64(static_cast<double>(bid) * 0.998), tick_key);
    } else {
        // sell_before_ask, and every other id
        const auto inside = added(ask, -tick_key);
        key = inside && *inside > bid ? *inside : ask;
    }
    return ActionPrice{is_buy, static_cast<double>(key) / 1e8};
}

}  // namespace dudovevo
