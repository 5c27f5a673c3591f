// Reads arbitrary stream messages of the generic venues both through Boost.JSON and through the
// stream reader (simdjson, Boost.JSON where the two could differ), and stops when the two leave
// different books or replies, or when one refuses a text the other reads. The first byte picks the
// venue.
#include <boost/json/parse.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book_compare.hpp"
#include "core/venue_id.hpp"
#include "feeds/generic_stream_reader.hpp"
#include "market/book_state.hpp"
#include "market/book_updates.hpp"
#include "venues/dispatch/market_message.hpp"
#include "venues/venue_traits.hpp"

namespace {

using dudovevo::BookState;
using fuzz_books::same_bits;
using fuzz_books::same_double;
using fuzz_books::same_side;
using fuzz_books::same_trades;

// The abort is what makes the fuzzer record the input as a crash; returning would let the
// difference pass unnoticed.
[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "generic_market_diff_fuzz: %s\n", why);
    std::abort();
}

// The list is filtered once and keeps the order of all_venues, so adding or moving a generic venue
// changes which venue a saved input's first byte picks. It must not be empty, since the target
// takes a remainder by its size.
const std::vector<dudovevo::VenueId>& generic_venues() {
    static const std::vector<dudovevo::VenueId> venues = [] {
        std::vector<dudovevo::VenueId> out;
        for (const auto v : dudovevo::all_venues()) {
            if (dudovevo::traits(v).feed == dudovevo::FeedKind::Generic) out.push_back(v);
        }
        return out;
    }();
    return venues;
}

// A book with levels on both sides and a trade, so that removals and replacements have something to hit.
BookState start_book() {
    BookState book;
    for (const std::int64_t key : {9'800'000'000, 9'900'000'000, 10'000'000'000}) book.bids.set(key, 1.0);
    for (const std::int64_t key : {10'100'000'000, 10'200'000'000}) book.asks.set(key, 2.0);
    dudovevo::record_trade(book, 1'700'000'000'000, 100.0, 0.25, true);
    // Known values in both books, so a message that changes either field on one path only is
    // caught by same_book.
    book.latency_ms = 42;
    book.live = true;
    return book;
}

// Doubles are compared by their bits: a NaN equals the same NaN, while 0.0 and -0.0 count as
// different.
bool same_book(const BookState& a, const BookState& b) {
    if (!same_side(a.bids, b.bids) || !same_side(a.asks, b.asks)) return false;
    if (!same_double(a.mark_price, b.mark_price) || a.latency_ms != b.latency_ms) return false;
    if (a.live != b.live || a.last_trade_seq != b.last_trade_seq) return false;
    if (a.last_trade.has_value() != b.last_trade.has_value()) return false;
    // Both sides are known to hold a trade or both to lack one, so testing a alone is enough
    // before reading b.
    if (a.last_trade && (!same_bits(a.last_trade->first, b.last_trade->first) ||
                         !same_bits(a.last_trade->second, b.last_trade->second))) {
        return false;
    }
    if (!same_trades(a, b)) return false;
    if (a.clusters.size() != b.clusters.size()) return false;
    // Only ia is tested against its end; the size check above keeps ib in range.
    for (auto ia = a.clusters.begin(), ib = b.clusters.begin(); ia != a.clusters.end(); ++ia, ++ib) {
        if (ia->minute_ms != ib->minute_ms || ia->cells.size() != ib->cells.size()) return false;
        for (std::size_t i = 0; i < ia->cells.size(); ++i) {
            if (ia->cells[i].key != ib->cells[i].key ||
                !same_bits(ia->cells[i].cell.buy, ib->cells[i].cell.buy) ||
                !same_bits(ia->cells[i].cell.sell, ib->cells[i].cell.sell)) {
                return false;
            }
        }
    }
    return true;
}

// One reader serves the whole run, so anything it wrongly carries over from an earlier text can
// show up as a difference on a later one.
dudovevo::GenericStreamReader& reader() {
    static dudovevo::GenericStreamReader r;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& venues = generic_venues();
    // The remainder keeps any byte in range: with 30 generic venues, byte 65 would pick index 5.
    const dudovevo::VenueId venue = venues[data[0] % venues.size()];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A constant instead of the clock, so a saved input replays identically. It lies 500 ms after
    // the trade in the starting book.
    constexpr std::int64_t kNow = 1'700'000'000'500;

    BookState tree_book = start_book();
    BookState stream_book = start_book();
    boost::system::error_code ec;
    const boost::json::value tree = boost::json::parse(text, ec);
    // The reader keeps the parsed message, and apply below takes no text, so this call has to come
    // first and with the same text as the tree.
    const bool read = reader().read(text);
    // A set ec means the tree parser refused, so !ec is its success. If both refuse, there is no
    // message to apply and the input ends below.
    if (read != !ec) fail("one parser refused the text, the other did not");
    if (!read) return 0;
    // Each path writes into its own book, with the same venue and time, so any difference comes
    // from how the message was read.
    const auto tree_reply = dudovevo::parse_market_message(venue, tree, tree_book, kNow);
    const auto stream_reply = reader().apply(venue, stream_book, kNow);
    if (tree_reply != stream_reply) fail("the replies differ");
    if (!same_book(tree_book, stream_book)) fail("the books differ");
    return 0;
}
