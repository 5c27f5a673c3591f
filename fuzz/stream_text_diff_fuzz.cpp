// Reads arbitrary Bybit and Vornex stream messages both through the JSON tree and through the one-pass
// text readers, and stops when the two leave different books, errors or ping answers. The first byte
// picks the stream and the book it starts from.
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "book_compare.hpp"
#include "core/json.hpp"
#include "market/book_state.hpp"
#include "venues/bybit/market.hpp"
#include "venues/bybit/market_text.hpp"
#include "venues/vornex/market.hpp"
#include "venues/vornex/market_text.hpp"

namespace {

using dudovevo::BookState;
using fuzz_books::same_double;
using fuzz_books::same_side;
using fuzz_books::same_trades;

// scripts/fuzz seeds every file under each of the first 4 byte values: Bybit on an empty and on a
// filled book, Vornex with no trade seen and with trades up to 12 seen.
constexpr std::size_t kReaders = 4;
constexpr std::int64_t kNow = 1'700'000'000'000;

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "stream_text_diff_fuzz: %s\n", why);
    std::abort();
}

BookState start_book(std::size_t pick) {
    BookState book;
    if (pick % 2 == 0) return book;
    for (const std::int64_t key : {9'800'000'000, 9'900'000'000, 10'000'000'000}) book.bids.set(key, 1.0);
    for (const std::int64_t key : {10'100'000'000, 10'200'000'000}) book.asks.set(key, 2.0);
    book.last_trade_seq = 12;
    return book;
}

bool same_book(const BookState& a, const BookState& b) {
    if (!same_side(a.bids, b.bids) || !same_side(a.asks, b.asks)) return false;
    if (!same_double(a.mark_price, b.mark_price)) return false;
    if (a.latency_ms != b.latency_ms || a.last_trade_seq != b.last_trade_seq) return false;
    if (!same_trades(a, b)) return false;
    return a.clusters.size() == b.clusters.size();
}

dudovevo::bybit::StreamReader& bybit_reader() {
    static dudovevo::bybit::StreamReader r;
    return r;
}

dudovevo::vornex::StreamReader& vornex_reader() {
    static dudovevo::vornex::StreamReader r;
    return r;
}

void check_bybit(std::string_view text, std::size_t pick) {
    BookState tree_book = start_book(pick);
    BookState text_book = start_book(pick);
    const auto message = dudovevo::parse_json(text);
    if (message) dudovevo::bybit::apply_message(*message, tree_book, kNow);
    const auto applied = dudovevo::bybit::apply_bybit_text(bybit_reader(), text, text_book, kNow);
    if (applied.has_value() != message.has_value()) fail("one path failed, the other did not");
    if (!applied && applied.error().text != message.error().text) fail("the errors differ");
    if (!same_book(tree_book, text_book)) fail("the books differ");
}

void check_vornex(std::string_view text, std::size_t pick) {
    BookState tree_book = start_book(pick);
    BookState text_book = start_book(pick);
    std::optional<std::string> tree_pong;
    boost::system::error_code ec;
    const boost::json::value value = boost::json::parse(text, ec);
    if (!ec) {
        tree_pong = dudovevo::vornex::pong(value);
        if (!tree_pong) dudovevo::vornex::apply_message(value, tree_book, kNow);
    }
    const auto text_pong = dudovevo::vornex::apply_vornex_text(vornex_reader(), text, text_book, kNow);
    if (text_pong != tree_pong) fail("the ping answers differ");
    if (!same_book(tree_book, text_book)) fail("the books differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t pick = data[0] % kReaders;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (pick < 2) {
        check_bybit(text, pick);
    } else {
        check_vornex(text, pick);
    }
    return 0;
}
