/*
 * Picks the feed that serves a venue id and starts it as a named task on the runtime. feed_kind
 * makes the choice and spawn_market_feed switches on its answer, so both agree on which ids belong
 * to which family. The symbol and the shared book are moved into the chosen feed, and the caller
 * gets back the task handle.
 */
#include "market/feeds/market_feed.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "market/feeds/binance_feeds.hpp"
#include "market/feeds/bybit_feed.hpp"
#include "market/feeds/generic_feed.hpp"
#include "market/feeds/vornex_feed.hpp"
#include "venues/binance_feed_config.hpp"

namespace dudovevo {

namespace {

// The size is fixed in the type: an extra name fails to compile, while a missing one leaves an
// empty view at the end that would match an empty venue id.
constexpr std::array<std::string_view, 37> kGenericFeedVenues = {
    "okx_swap",     "okx_spot",      "bitget_usdt",   "bitget_spot",   "gate_usdt",   "gate_spot",
    "mexc_usdt",    "kucoin_usdt",   "kucoin_spot",   "bingx_swap",    "bingx_spot",  "htx_linear",
    "htx_spot",     "hyperliquid",   "phemex_usdt",   "blofin_usdt",   "xt_usdt",     "xt_spot",
    "bitunix_usdt", "whitebit_spot", "whitebit_usdt", "bitfinex_spot", "kraken_spot", "kraken_perp",
    "cdc_perp",     "cdc_spot",      "upbit_krw",     "bithumb_krw",   "lbank_spot",  "orangex_usdt",
    "ourbit_usdt",  "lighter_perp",  "apex_usdt",     "grvt_perp",     "hl_spot",     "bitfinex_perp",
    "weex_usdt",
};

}  // namespace

std::span<const std::string_view> generic_feed_venues() { return kGenericFeedVenues; }

FeedKind feed_kind(std::string_view venue_id) {
    if (find_binance_feed_config(venue_id) != nullptr) return FeedKind::BinanceDepth;
    if (venue_id == "bybit_linear" || venue_id == "bybit_spot") return FeedKind::Bybit;
    if (std::ranges::find(kGenericFeedVenues, venue_id) != kGenericFeedVenues.end()) return FeedKind::Generic;
    return FeedKind::Vornex;
}

TaskHandle spawn_market_feed(Runtime& rt, std::string venue_id, std::string symbol, std::string step_text,
                             std::shared_ptr<SharedBook> book) {
    // Built before the switch, because the cases below move the symbol and the venue id away.
    std::string name = "feed " + venue_id + " " + symbol;
    switch (feed_kind(venue_id)) {
        case FeedKind::BinanceDepth:
            // The lookup cannot give null here: feed_kind answers BinanceDepth only when the same
            // call found a config.
            return spawn(rt, std::move(name),
                         run_binance_depth_feed(rt, std::move(symbol), *find_binance_feed_config(venue_id),
                                                std::move(book)));
        case FeedKind::Bybit:
            // This kind covers exactly two ids, so whatever is not spot is linear.
            if (venue_id == "bybit_spot") {
                return spawn(rt, std::move(name), start_bybit_spot_feed(std::move(symbol), std::move(book)));
            }
            return spawn(rt, std::move(name), start_bybit_linear_feed(std::move(symbol), std::move(book)));
        case FeedKind::Generic:
            return spawn(rt, std::move(name),
                         run_generic_feed(std::move(venue_id), std::move(symbol), std::move(book)));
        case FeedKind::Vornex:
            return spawn(rt, std::move(name),
                         vornex_feed_task(std::move(symbol), std::move(step_text), std::move(book)));
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::string default_step_text() { return "0.01"; }

}  // namespace dudovevo
