/*
 * Loads the Binance USD-M instrument list and prints a short sample of its filters. The report
 * text is built by bnsyms_report from a result alone, apart from the network request and the
 * output.
 */
#include "diagnostics/bnsyms_mode.hpp"

#include <algorithm>
#include <array>
#include <boost/asio/awaitable.hpp>
#include <cstdio>
#include <string_view>

#include "core/task.hpp"
#include "diagnostics/debug_forms.hpp"
#include "venues/binance/feed_config.hpp"
#include "venues/binance_instruments.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;

constexpr std::array<std::string_view, 5> kWatched = {"BTCUSDT", "ETHUSDT", "SOLUSDT", "DOGEUSDT",
                                                      "1000PEPEUSDT"};

// Flushed at once, so the text appears promptly even when standard output is a pipe.
void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

asio::awaitable<void> report() {
    // The feed configuration is dereferenced without a test, so an entry for BinanceUsdm has to
    // exist.
    print(
        bnsyms_report(co_await load_binance_exchange_info(*find_binance_feed_config(VenueId::BinanceUsdm))));
}

}  // namespace

std::string bnsyms_report(const Result<std::vector<VenueInstrument>>& rows) {
    if (!rows) return "ERROR " + rows.error().text + "\n";
    // The count covers the whole list, not just the watched rows: 300 rows with two watched among
    // them print "300 symbols" and two filter lines. A watched symbol absent from the list simply
    // has no line.
    std::string out = std::to_string(rows->size()) + " symbols\n";
    for (const VenueInstrument& row : *rows) {
        if (std::find(kWatched.begin(), kWatched.end(), row.symbol) == kWatched.end()) continue;
        out += row.symbol + " tick " + row.tick + " step " + row.step + " min " + plain_number(row.min_qty) +
               "\n";
    }
    return out;
}

void run_bnsyms_mode(Runtime& rt) { run_until_complete(rt, "bnsyms", report()); }

int bnsyms_mode(Runtime& rt, std::span<const std::string>) {
    run_bnsyms_mode(rt);
    return 0;
}

}  // namespace dudovevo
