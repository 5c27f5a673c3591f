#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/log.hpp"
#include "core/task.hpp"
#include "market/book_state.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// The market a column wants its feed to keep.
struct FeedMarket {
    std::string venue_id;
    std::string symbol;
    std::string step_text;

    bool operator==(const FeedMarket&) const = default;
};

// A change of feed that a column asks for; the frame carries it out and clears it. The running feed
// is aborted first, then a fresh book goes in, then a feed of `start` (if any) starts on that book.
struct FeedRequest {
    bool stop_running = false;
    std::optional<FeedMarket> start;

    bool operator==(const FeedRequest&) const = default;
};

// One instrument of one venue shown as a price ladder and traded through one saved connection.
// Columns belong to the main thread; only `book` is shared, with the column's feed task. The model
// never starts or stops that task: it asks through `feed_request`.
struct LadderColumn {
    std::optional<double> last_price;
    std::string venue_id;
    std::string symbol;     // empty: no instrument chosen
    std::string step_text;  // the price step the feed was started with
    std::string ticker_query;
    std::string custom_compression_text;
    std::string size_text = "1";  // coins, or USD with size_in_usd
    std::shared_ptr<SharedBook> book = std::make_shared<SharedBook>();
    std::optional<FeedRequest> feed_request;  // asked for and not carried out yet
    TaskHandle feed_task;                     // empty when the column has no feed
    std::int64_t row_step_key = 0;            // price-key distance between two rows
    std::uint64_t price_decimals = 0;
    double tick = 0.01;
    std::int64_t top_price_key = 0;  // 0: centre on the next frame
    std::uint32_t connection_id = 0;
    std::uint32_t compression = 1;  // ticks per row, 1 to 100000
    std::uint32_t leverage = 5;
    float price_col_width = 0.0f;
    float scroll_remainder = 0.0f;
    float divider_ratio = 0.45f;
    float volume_extra_width = 0.0f;
    float width_weight = 1.0f;
    bool focus_ticker_query = false;
    bool instrument_pending = true;
    bool size_in_usd = false;
    bool follow_price = true;
    bool last_price_up = true;
};

inline constexpr std::uint32_t kMaxCompression = 100'000;

// Digits after the first '.' up to the next '.' or the end, trailing zeros included ("0.010": 3).
std::uint64_t step_decimals(std::string_view step_text);

// A price step's value; 0.01 for a text that is no positive number, so a row never has zero height.
double step_value(std::string_view step_text);

// A new column on the venue; it asks for its feed when the symbol is not empty.
LadderColumn open_column(std::uint32_t connection_id, std::string venue_id, std::string symbol,
                         std::string step_text);

// The market at a compression: the largest listed step that divides the row height is the feed's
// step; a new feed and book are asked for only when the symbol or that step changes.
void set_column_market(LadderColumn& column, std::string symbol, std::span<const std::string> price_steps,
                       std::uint32_t compression);

// A newly picked instrument: its market at compression 1, its minimum size (unless sizes are in USD)
// and the leverage clamped to its maximum.
void apply_instrument(LadderColumn& column, const InstrumentInfo& instrument);

// The size and leverage half of apply_instrument, also used when a column finds its instrument late.
void apply_instrument_limits(LadderColumn& column, const InstrumentInfo& instrument);

// Asks for the feed to stop and for a fresh book.
void stop_column_feed(LadderColumn& column);

// Asks for a fresh book and a new feed on the same market (none for an empty symbol), as after a proxy
// change or when the column's connection is switched back on.
void restart_column_feed(LadderColumn& column);

// The column's own instrument in a catalogue snapshot: the first row of its venue with its symbol.
const InstrumentInfo* find_column_instrument(const InstrumentCatalog::List& catalogue,
                                             const LadderColumn& column);

// Rows of `value` ticks (clamped to 1..100000) with the steps of the column's own instrument in the
// catalogue; nothing changes when the catalogue does not have it.
void set_column_compression(LadderColumn& column, const InstrumentCatalog& catalog, std::uint32_t value);

struct ActionPrice {
    bool is_buy = false;
    double price = 0.0;
};

// Side and limit price of a book-based action ("buy_bid", "sell_before_ask", "buy_market"...); none,
// with a log line, while the book lacks bids or asks.
std::optional<ActionPrice> action_price(const LadderColumn& column, std::string_view action_id,
                                        const std::shared_ptr<LogBuffer>& log);

}  // namespace dudovevo
