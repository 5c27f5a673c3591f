// Feeds arbitrary instrument lists to every reader of one: the first byte picks the reader, the rest
// is the venue's reply. Every row read also goes the way the catalogue takes it (record and step
// check). Crashes, leaks and undefined behaviour are what it looks for.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "venues/binance_feed_config.hpp"
#include "venues/binance_instruments.hpp"
#include "venues/bybit_instruments.hpp"
#include "venues/generic_rows.hpp"
#include "venues/hl_spot_meta.hpp"
#include "venues/instrument_catalog.hpp"
#include "venues/instrument_task.hpp"
#include "venues/upbit_markets.hpp"
#include "venues/vornex_instruments.hpp"

namespace {

namespace json = boost::json;
using dudovevo::VenueInstrument;

// The one-request lists, found by venue id as the loader finds them.
constexpr std::array<std::string_view, 21> kFuturesLists{
    "apex_usdt", "bingx_swap",   "bitget_usdt", "bitunix_usdt", "blofin_usdt", "cdc_perp",      "gate_usdt",
    "grvt_perp", "htx_linear",   "hyperliquid", "kraken_perp",  "kucoin_usdt", "lighter_perp",  "mexc_usdt",
    "okx_swap",  "orangex_usdt", "ourbit_usdt", "phemex_usdt",  "weex_usdt",   "whitebit_usdt", "xt_usdt",
};
constexpr std::array<std::string_view, 12> kSpotLists{
    "bingx_spot",  "bitget_spot", "bithumb_krw", "cdc_spot", "gate_spot",     "htx_spot",
    "kraken_spot", "kucoin_spot", "lbank_spot",  "okx_spot", "whitebit_spot", "xt_spot",
};
// The readers with an entry of their own, after the lists.
enum class Reader : std::uint8_t {
    BitfinexPerp,  // [conf, tickers]
    BitfinexSpot,  // [conf, tickers]
    UpbitMarkets,
    UpbitTickers,
    HlSpot,
    BinanceUsdm,
    BinanceSpot,
    BinanceCoinm,
    AsterUsdm,
    BybitLinear,
    BybitSpot,
    Vornex,
};
constexpr std::size_t kOwnReaders = 12;
constexpr std::size_t kReaders = kFuturesLists.size() + kSpotLists.size() + kOwnReaders;
// scripts/fuzz seeds every reply under each of the first kReaders byte values.
static_assert(kReaders <= 256);

[[noreturn]] void fail(const char* why, std::size_t reader) {
    std::fprintf(stderr, "instrument_rows_fuzz: %s (reader %zu)\n", why, reader);
    std::abort();
}

void take_rows(const std::vector<VenueInstrument>& rows, std::string_view venue_id) {
    for (const VenueInstrument& row : rows) {
        (void)dudovevo::has_usable_steps(dudovevo::instrument_info_from(row, venue_id));
    }
}

void take_rows(const dudovevo::Result<std::vector<VenueInstrument>>& rows, std::string_view venue_id) {
    if (rows) take_rows(*rows, venue_id);
}

// The two halves of a [conf, tickers] pair; null ones when the reply is not a pair.
std::array<json::value, 2> halves(const json::value& reply) {
    if (!reply.is_array() || reply.get_array().size() != 2) return {};
    return {reply.get_array()[0], reply.get_array()[1]};
}

void binance(std::string_view venue_id, std::string_view body, std::size_t reader) {
    const auto* config = dudovevo::find_binance_feed_config(venue_id);
    if (config == nullptr) fail("no Binance config", reader);
    take_rows(dudovevo::parse_binance_exchange_info(*config, body), venue_id);
}

void own_reader(Reader reader, std::string_view body, std::size_t index) {
    // The readers that take the body as text.
    switch (reader) {
        case Reader::BinanceUsdm: return binance("binance_usdm", body, index);
        case Reader::BinanceSpot: return binance("binance_spot", body, index);
        case Reader::BinanceCoinm: return binance("binance_coinm", body, index);
        case Reader::AsterUsdm: return binance("aster_usdm", body, index);
        case Reader::BybitLinear:
            return take_rows(dudovevo::parse_bybit_instruments(body, "linear"), "bybit_linear");
        case Reader::BybitSpot:
            return take_rows(dudovevo::parse_bybit_instruments(body, "spot"), "bybit_spot");
        case Reader::Vornex: {
            std::vector<dudovevo::InstrumentInfo> rows;
            dudovevo::parse_vornex_instruments(body, rows);
            for (const auto& row : rows) (void)dudovevo::has_usable_steps(row);
            return;
        }
        case Reader::BitfinexPerp:
        case Reader::BitfinexSpot:
        case Reader::UpbitMarkets:
        case Reader::UpbitTickers:
        case Reader::HlSpot: break;
    }
    const auto reply = dudovevo::parse_json(body);
    if (!reply) return;
    switch (reader) {
        case Reader::BitfinexPerp: {
            const auto [conf, tickers] = halves(*reply);
            return take_rows(dudovevo::bitfinex_perp_rows(conf, tickers), "bitfinex_perp");
        }
        case Reader::BitfinexSpot: {
            const auto [conf, tickers] = halves(*reply);
            return take_rows(dudovevo::bitfinex_spot_rows(conf, tickers), "bitfinex_spot");
        }
        case Reader::UpbitMarkets: {
            for (const std::string market : dudovevo::upbit_krw_markets(*reply)) {
                if (!market.starts_with("KRW-")) fail("a market outside KRW", index);
            }
            (void)dudovevo::upbit_tickers_path(*reply);
            return;
        }
        case Reader::UpbitTickers: return take_rows(dudovevo::upbit_rows(*reply), "upbit_krw");
        case Reader::HlSpot:
            return take_rows(dudovevo::hl_spot_rows(dudovevo::parse_hl_spot_meta(*reply)), "hl_spot");
        case Reader::BinanceUsdm:
        case Reader::BinanceSpot:
        case Reader::BinanceCoinm:
        case Reader::AsterUsdm:
        case Reader::BybitLinear:
        case Reader::BybitSpot:
        case Reader::Vornex: return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t reader = data[0] % kReaders;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);

    if (reader < kFuturesLists.size() + kSpotLists.size()) {
        const bool futures = reader < kFuturesLists.size();
        const std::string_view venue_id =
            futures ? kFuturesLists[reader] : kSpotLists[reader - kFuturesLists.size()];
        const auto* list =
            futures ? dudovevo::find_futures_list(venue_id) : dudovevo::find_spot_list(venue_id);
        if (list == nullptr) fail("no list", reader);
        const auto reply = dudovevo::parse_json(body);
        if (reply) take_rows(list->read(*reply), venue_id);
        return 0;
    }
    own_reader(static_cast<Reader>(reader - kFuturesLists.size() - kSpotLists.size()), body, reader);
    return 0;
}
