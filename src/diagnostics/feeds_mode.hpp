#pragma once

#include <array>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "core/runtime.hpp"
#include "core/venue_id.hpp"
#include "market/book_state.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// One probed feed: a venue and its BTC instrument in the venue's own spelling.
struct FeedProbePair {
    VenueId venue;
    std::string_view symbol;
};

// In the order the probe prints them, which is not the registry's.
inline constexpr std::array<FeedProbePair, 41> FEED_PROBE_PAIRS = {{
    {VenueId::BinanceSpot, "BTCUSDT"},
    {VenueId::AsterUsdm, "BTCUSDT"},
    {VenueId::BybitSpot, "BTCUSDT"},
    {VenueId::OkxSwap, "BTC-USDT-SWAP"},
    {VenueId::OkxSpot, "BTC-USDT"},
    {VenueId::BitgetUsdt, "BTCUSDT"},
    {VenueId::BitgetSpot, "BTCUSDT"},
    {VenueId::GateUsdt, "BTC_USDT"},
    {VenueId::GateSpot, "BTC_USDT"},
    {VenueId::MexcUsdt, "BTC_USDT"},
    {VenueId::KucoinUsdt, "XBTUSDTM"},
    {VenueId::KucoinSpot, "BTC-USDT"},
    {VenueId::BingxSwap, "BTC-USDT"},
    {VenueId::BingxSpot, "BTC-USDT"},
    {VenueId::HtxLinear, "BTC-USDT"},
    {VenueId::HtxSpot, "btcusdt"},
    {VenueId::Hyperliquid, "BTC"},
    {VenueId::PhemexUsdt, "BTCUSDT"},
    {VenueId::BlofinUsdt, "BTC-USDT"},
    {VenueId::XtUsdt, "btc_usdt"},
    {VenueId::XtSpot, "btc_usdt"},
    {VenueId::BitunixUsdt, "BTCUSDT"},
    {VenueId::WhitebitSpot, "BTC_USDT"},
    {VenueId::WhitebitUsdt, "BTC_PERP"},
    {VenueId::BitfinexSpot, "tBTCUSD"},
    {VenueId::KrakenSpot, "BTC/USD"},
    {VenueId::KrakenPerp, "PF_XBTUSD"},
    {VenueId::CdcPerp, "BTCUSD-PERP"},
    {VenueId::CdcSpot, "BTC_USDT"},
    {VenueId::UpbitKrw, "KRW-BTC"},
    {VenueId::BithumbKrw, "BTC_KRW"},
    {VenueId::LbankSpot, "btc_usdt"},
    {VenueId::OrangexUsdt, "BTC-USDT-PERPETUAL"},
    {VenueId::OurbitUsdt, "BTC_USDT"},
    {VenueId::LighterPerp, "BTC"},
    {VenueId::ApexUsdt, "BTCUSDT"},
    {VenueId::GrvtPerp, "BTC_USDT_Perp"},
    {VenueId::HlSpot, "HYPE/USDC"},
    {VenueId::BinanceCoinm, "BTCUSD_PERP"},
    {VenueId::BitfinexPerp, "tBTCF0:USTF0"},
    {VenueId::WeexUsdt, "BTCUSDT"},
}};

// The rows to probe: all of them without venue ids, else the rows of the named venues in table
// order, each once. Ids that name no row are ignored.
std::vector<FeedProbePair> select_feed_probe_rows(std::span<const std::string> venue_ids);

// The metadata line of a row from its venue's loaded list: "symbols ERROR {}", or the row count and
// the instrument's filters ("{} instr, BTC: tick {} step {} mult {}", or "... BTC: NOT FOUND").
// `unit_multiplier`: the list counts in coins (Binance style, Bybit), so the multiplier reads "1".
std::string feed_metadata_line(const Result<std::vector<VenueInstrument>>& list, std::string_view symbol,
                               bool unit_multiplier);

// Loads each row's instrument list in turn, one request after the other, and returns one metadata
// line per row, in order. Prints nothing.
boost::asio::awaitable<std::vector<std::string>> run_feeds_mode(std::vector<FeedProbePair> rows);

// "{:<13} {:<14} bid {} ask {} lv {}/{} trades {:>4} last {} {}| {}\n" for a row's book as it is;
// "CROSSED " before "| " when the best bid reaches the best ask.
std::string feed_status_line(const FeedProbePair& row, const BookState& book, std::string_view metadata);

// `--feeds [venue id]...` with the feeds given `wait` before the status lines; `args` start with
// the option.
int run_feeds_probe(Runtime& rt, std::span<const std::string> args, std::chrono::milliseconds wait);

// `--feeds`: the probe with a 10 s wait. The exit status is always 0.
int feeds_mode(Runtime& rt, std::span<const std::string> args);

}  // namespace dudovevo
