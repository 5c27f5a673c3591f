// Reads arbitrary Binance stream messages both through the JSON tree and through the one-pass text
// reader, and stops when the two leave different books, chains or errors, or when the number readers
// disagree with parse_decimal on any quoted piece. The first byte picks the venue row, depth or trade
// stream, and where the chain stands.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "book_compare.hpp"
#include "core/decimal_format.hpp"
#include "core/json.hpp"
#include "market/book_state.hpp"
#include "market/number_text.hpp"
#include "venues/binance/market.hpp"
#include "venues/binance/market_text.hpp"

namespace {

using dudovevo::BinanceDepthChain;
using dudovevo::BookState;
using fuzz_books::same_double;
using fuzz_books::same_side;
using fuzz_books::same_trades;

// scripts/fuzz seeds every file under each of the first 32 byte values.
constexpr std::size_t kRows = 4;
constexpr std::size_t kChains = 4;
static_assert(kRows * 2 * kChains == 32);

const BinanceDepthChain kChainStates[kChains] = {
    {100, false, 0}, {100, true, 105}, {0, false, 0}, {18446744073709551615u, true, 18446744073709551614u}};

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "binance_depth_diff_fuzz: %s\n", why);
    std::abort();
}

// A book with a few levels on each side, so that removals and replacements have something to hit.
BookState start_book() {
    BookState book;
    for (const std::int64_t key : {9'800'000'000, 9'900'000'000, 10'000'000'000}) book.bids.set(key, 1.0);
    for (const std::int64_t key : {10'100'000'000, 10'200'000'000}) book.asks.set(key, 2.0);
    return book;
}

bool same_book(const BookState& a, const BookState& b) {
    if (!same_side(a.bids, b.bids) || !same_side(a.asks, b.asks)) return false;
    if (!same_double(a.mark_price, b.mark_price) || a.latency_ms != b.latency_ms) return false;
    if (!same_trades(a, b)) return false;
    return a.clusters.size() == b.clusters.size();
}

// The number readers against parse_decimal and price_key, to the bit, refusals included.
void check_number(std::string_view text) {
    const auto exact = dudovevo::parse_decimal(text);
    const auto fast = dudovevo::read_decimal_text(text);
    const auto key = dudovevo::read_price_key_text(text);
    if (!same_double(fast, exact) || key.has_value() != exact.has_value()) fail("a number reads differently");
    if (key && *key != dudovevo::price_key(*exact)) fail("a price key differs");
}

// Every piece between quotes, as the texts of a message are, and the whole text.
void check_numbers(std::string_view text) {
    check_number(text);
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t to = std::min(text.find('"', from), text.size());
        check_number(text.substr(from, to - from));
        from = to + 1;
    }
}

dudovevo::BinanceStreamReader& reader() {
    static dudovevo::BinanceStreamReader r;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t pick = data[0] % (kRows * 2 * kChains);
    const auto& config = dudovevo::binance_feed_configs()[pick % kRows];
    const bool depth = (pick / kRows) % 2 == 0;
    const BinanceDepthChain chain_state = kChainStates[pick / (kRows * 2)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view symbol = pick % 3 == 0 ? "BTCUSD_PERP" : "ETHUSD_PERP";
    constexpr std::int64_t kNow = 1'700'000'000'000;
    check_numbers(text);

    BookState tree_book = start_book();
    BookState text_book = start_book();
    BinanceDepthChain tree_chain = chain_state;
    BinanceDepthChain text_chain = chain_state;
    std::string tree_error;
    bool tree_ok = true;
    const auto message = dudovevo::parse_json(text);
    if (!message) {
        tree_ok = false;
        tree_error = message.error().text;
    } else if (depth) {
        const auto applied =
            dudovevo::apply_binance_depth_message(*message, tree_chain, config, symbol, tree_book);
        if (!applied) {
            tree_ok = false;
            tree_error = applied.error().text;
        }
    } else {
        dudovevo::apply_binance_trade_message(*message, config, symbol, tree_book, kNow);
    }

    const auto applied =
        depth ? dudovevo::apply_binance_depth_text(reader(), text, text_chain, config, symbol, text_book)
              : dudovevo::apply_binance_trade_text(reader(), text, config, symbol, text_book, kNow);
    if (applied.has_value() != tree_ok) fail("one path failed, the other did not");
    if (!applied && applied.error().text != tree_error) fail("the errors differ");
    if (tree_chain.snapshot_id != text_chain.snapshot_id || tree_chain.synced != text_chain.synced ||
        tree_chain.last_final_id != text_chain.last_final_id) {
        fail("the chains differ");
    }
    if (!same_book(tree_book, text_book)) fail("the books differ");
    return 0;
}
