#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "core/runtime.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

enum class BookFeed { BinanceUsdm, BybitLinear, Vornex };

struct BookProbeSetup {
    BookFeed feed = BookFeed::Vornex;
    std::string symbol;  // as the feed is given it
    std::string step;    // used by the Vornex feed only
};

// From the mode's arguments (its option first): the symbol, "BTC-SWAP-USDT" when absent, and the
// step, "0.1" when absent. "binance:" and "bybit:" (exact, case-sensitive) choose those venues'
// futures feeds for the rest of the symbol; any other symbol goes whole to the Vornex feed.
BookProbeSetup book_probe_setup(std::span<const std::string> args);

// "ask {} bid {} last {} | levels a={} b={} | asks at/below best bid: {} | trades {} | lag {} ms\n"
// for the book as it is.
std::string book_status_line(const BookState& book);

// `--book [symbol [step]]` with its ten status lines one `tick` apart; `args` start with the option.
int run_book_probe(Runtime& rt, std::span<const std::string> args, std::chrono::milliseconds tick);

// `--book`: the probe with lines one second apart. The exit status is always 0.
int book_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
