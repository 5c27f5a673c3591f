// Feeds arbitrary venue messages into one long-lived book: the first byte picks the venue, the rest is
// parsed as JSON. Besides crashes, leaks and undefined behaviour it stops on a book the ladder could not
// draw and on a heartbeat reply that is not JSON.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "market/book_state.hpp"
#include "venues/dispatch/market_message.hpp"

namespace {

using dudovevo::BookState;

// scripts/fuzz seeds every fixture under each of the first 64 byte values. Venues with
// a feed of their own have no arm here and take their share of the bytes too.
static_assert(dudovevo::kVenueCount <= 64);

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
    const dudovevo::VenueId venue = dudovevo::all_venues()[data[0] % dudovevo::kVenueCount];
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
