// Feeds arbitrary venue messages into one long-lived book: the first byte picks the venue, the rest is
// parsed as JSON. Besides crashes, leaks and undefined behaviour it stops on a book the ladder could not
// draw and on a heartbeat reply that is not JSON.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/json.hpp"
#include "market/book_state.hpp"
#include "market/market_parser.hpp"

namespace {

using dudovevo::BookState;

constexpr std::array<std::string_view, 38> kVenues{
    "okx_swap",      "okx_spot",      "bitget_usdt",   "bitget_spot",  "blofin_usdt", "gate_usdt",
    "gate_spot",     "htx_spot",      "htx_linear",    "kucoin_usdt",  "kucoin_spot", "mexc_usdt",
    "ourbit_usdt",   "bingx_swap",    "bingx_spot",    "bitunix_usdt", "xt_usdt",     "xt_spot",
    "lbank_spot",    "weex_usdt",     "phemex_usdt",   "apex_usdt",    "grvt_perp",   "orangex_usdt",
    "lighter_perp",  "hyperliquid",   "hl_spot",       "kraken_spot",  "kraken_perp", "bitfinex_spot",
    "bitfinex_perp", "whitebit_spot", "whitebit_usdt", "cdc_perp",     "cdc_spot",    "upbit_krw",
    "bithumb_krw",   "binance_usdm",  // served by its own feed, so no arm here
};
// scripts/fuzz-market-parser seeds every fixture under each of the first 64 byte values.
static_assert(kVenues.size() <= 64);

// Fuzzed prices scatter levels and cluster cells widely; start over before the book is so big that
// the checks below dominate the run.
constexpr std::size_t kMaxEntries = 20'000;

bool positive_finite(double d) { return std::isfinite(d) && d > 0.0; }

// Ascending keys, one level each; sizes never negative or NaN (Bitfinex may leave an empty ask).
bool side_is_sound(const dudovevo::BookSide& side) {
    bool first = true;
    std::int64_t last = 0;
    for (const auto& level : side) {
        if (!std::isfinite(level.size) || level.size < 0.0 || (!first && level.key <= last)) return false;
        first = false;
        last = level.key;
    }
    return true;
}

std::size_t cluster_cells(const BookState& book) {
    std::size_t n = 0;
    for (const auto& minute : book.clusters) n += minute.cells.size();
    return n;
}

bool book_is_sound(const BookState& book) {
    if (!side_is_sound(book.bids) || !side_is_sound(book.asks)) return false;
    if (book.trades.size() > dudovevo::TradeRing::capacity) return false;
    for (std::size_t i = 0; i < book.trades.size(); ++i) {
        const auto& t = book.trades[i];
        if (!positive_finite(t.price) || !positive_finite(t.size)) return false;
    }
    return true;
}

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "market_parser_fuzz: %s\n", why);
    std::abort();
}

BookState& fuzz_book() {
    static BookState book;
    return book;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view venue = kVenues[data[0] % kVenues.size()];
    const auto message =
        dudovevo::parse_json(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (!message) return 0;

    BookState& book = fuzz_book();
    const auto reply = dudovevo::parse_market_message(venue, *message, book);
    if (reply && !dudovevo::parse_json(*reply)) fail("the reply is not JSON");
    if (!book_is_sound(book)) fail("the book is broken");
    if (book.bids.size() + book.asks.size() + cluster_cells(book) > kMaxEntries) book = BookState{};
    return 0;
}
