// Feeds arbitrary instrument lists to every reader of one: the first byte picks the reader (a venue's,
// or the UpBit market list after the venues), the rest is the venue's reply. Every row read also goes
// the way the catalogue takes it (record and step check). Crashes, leaks and undefined behaviour are
// what it looks for.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "venues/apex/instruments.hpp"
#include "venues/binance/instruments.hpp"
#include "venues/bingx/instruments.hpp"
#include "venues/bitfinex/instruments.hpp"
#include "venues/bitget/instruments.hpp"
#include "venues/bithumb/instruments.hpp"
#include "venues/bitunix/instruments.hpp"
#include "venues/blofin/instruments.hpp"
#include "venues/bybit/instruments.hpp"
#include "venues/cdc/instruments.hpp"
#include "venues/gate/instruments.hpp"
#include "venues/grvt/instruments.hpp"
#include "venues/htx/instruments.hpp"
#include "venues/hyperliquid/instruments.hpp"
#include "venues/hyperliquid/spot_meta.hpp"
#include "venues/instrument_catalog.hpp"
#include "venues/instrument_task.hpp"
#include "venues/kraken/instruments.hpp"
#include "venues/kucoin/instruments.hpp"
#include "venues/lbank/instruments.hpp"
#include "venues/lighter/instruments.hpp"
#include "venues/mexc/instruments.hpp"
#include "venues/okx/instruments.hpp"
#include "venues/orangex/instruments.hpp"
#include "venues/phemex/instruments.hpp"
#include "venues/upbit/instruments.hpp"
#include "venues/upbit/markets.hpp"
#include "venues/vornex/instruments.hpp"
#include "venues/weex/instruments.hpp"
#include "venues/whitebit/instruments.hpp"
#include "venues/xt/instruments.hpp"

namespace {

namespace json = boost::json;
using dudovevo::VenueId;
using dudovevo::VenueInstrument;
using Rows = std::vector<VenueInstrument>;
using dudovevo::binance::InstrumentMarket;

// One reader per venue, then the UpBit market list (the first of its two requests).
constexpr std::size_t kReaders = dudovevo::kVenueCount + 1;
// scripts/fuzz seeds every reply under each of the first kReaders byte values.
static_assert(kReaders <= 256);

// The reader number is printed because the same reply can pass through one reader and fail in
// another.
[[noreturn]] void fail(const char* why, std::size_t reader) {
    std::fprintf(stderr, "instrument_rows_fuzz: %s (reader %zu)\n", why, reader);
    std::abort();
}

// The result of the step check is dropped on purpose: for arbitrary input either answer is fine,
// and the calls are made only so that a crash or a sanitizer report inside them surfaces.
void take_rows(const Rows& rows, VenueId venue) {
    for (const VenueInstrument& row : rows) {
        (void)dudovevo::has_usable_steps(dudovevo::instrument_info_from(row, dudovevo::stored_id(venue)));
    }
}

// Takes the readers that can refuse a reply. A refusal is an ordinary outcome for fuzzed text, so
// it ends the input quietly. The inner call goes to the overload above, not back to this one.
void take_rows(const dudovevo::Result<Rows>& rows, VenueId venue) {
    if (rows) take_rows(*rows, venue);
}

// The two halves of a [conf, tickers] pair; null ones when the reply is not a pair.
std::array<json::value, 2> halves(const json::value& reply) {
    // The array test has to come first, because get_array on any other kind of value is undefined
    // behaviour. The empty braces still make two values, both null, so a reply such as [1,2,3]
    // reaches the readers as a pair of nulls.
    if (!reply.is_array() || reply.get_array().size() != 2) return {};
    return {reply.get_array()[0], reply.get_array()[1]};
}

// The readers that take the reply as JSON.
template <class Read>
void from_json(VenueId venue, std::string_view body, Read read) {
    // Text that is not valid JSON stops here, so these readers see only well-formed values, though
    // of any shape. The parsed reply stays alive until take_rows has finished with the rows.
    const auto reply = dudovevo::parse_json(body);
    if (reply) take_rows(read(*reply), venue);
}

// Needed because from_json passes its reader one value while this one takes two. Replies that are
// not a pair are still passed on, as nulls, so the reader's handling of missing halves is
// exercised too.
Rows bitfinex_futures(const json::value& reply) {
    const auto [conf, tickers] = halves(reply);
    return dudovevo::bitfinex::futures_instrument_rows(conf, tickers);
}

// The same split as for the futures, with the spot reader at the end.
Rows bitfinex_spot(const json::value& reply) {
    const auto [conf, tickers] = halves(reply);
    return dudovevo::bitfinex::spot_instrument_rows(conf, tickers);
}

// Spot rows take two steps, first the meta and then the rows from it; joining them here gives
// from_json a single function to call.
Rows hl_spot(const json::value& reply) {
    return dudovevo::hyperliquid::spot_instrument_rows(dudovevo::hyperliquid::parse_spot_meta(reply));
}

// This reader gets the raw text and fills records that are already InstrumentInfo, so the
// conversion in take_rows is not needed and only the step check remains. The vector is new for
// each input, so no row carries over from the one before.
void vornex(std::string_view body) {
    std::vector<dudovevo::InstrumentInfo> rows;
    dudovevo::vornex::parse_instruments(body, rows);
    for (const auto& row : rows) (void)dudovevo::has_usable_steps(row);
}

// The body goes in unparsed, so malformed JSON reaches this parser itself, unlike the readers
// behind from_json. The market tells the parser which kind of list to expect, and the venue only
// names the records.
void binance(VenueId venue, InstrumentMarket market, std::string_view body) {
    take_rows(dudovevo::binance::parse_exchange_info(market, body), venue);
}

// Body and category are both string views, so swapping them in this call would still compile; the
// body comes first.
void bybit(VenueId venue, std::string_view category, std::string_view body) {
    take_rows(dudovevo::bybit::parse_instruments(body, category), venue);
}

// The reader the venue's list task uses on its reply.
void read_venue(VenueId venue, std::string_view body) {
    namespace d = dudovevo;
    using V = VenueId;
    using M = InstrumentMarket;
    // There is no default, so a compiler that warns about unhandled enumerators can point out a
    // venue added without a case. Such a venue would otherwise fall out of the switch and its
    // replies would go unread.
    switch (venue) {
        case V::Vornex: return vornex(body);
        case V::BinanceUsdm: return binance(venue, M::UsdtFutures, body);
        case V::BinanceSpot: return binance(venue, M::Spot, body);
        case V::BybitLinear: return bybit(venue, "linear", body);
        case V::BybitSpot: return bybit(venue, "spot", body);
        // The reader is passed by name and its type deduced, which works only while that name
        // stands for a single function; an overloaded one would need a wrapper or a cast.
        case V::OkxSwap: return from_json(venue, body, d::okx::futures_instrument_rows);
        case V::OkxSpot: return from_json(venue, body, d::okx::spot_instrument_rows);
        case V::BitgetUsdt: return from_json(venue, body, d::bitget::futures_instrument_rows);
        case V::BitgetSpot: return from_json(venue, body, d::bitget::spot_instrument_rows);
        case V::GateUsdt: return from_json(venue, body, d::gate::futures_instrument_rows);
        case V::GateSpot: return from_json(venue, body, d::gate::spot_instrument_rows);
        case V::MexcUsdt: return from_json(venue, body, d::mexc::contract_instrument_rows);
        case V::KucoinUsdt: return from_json(venue, body, d::kucoin::futures_instrument_rows);
        case V::KucoinSpot: return from_json(venue, body, d::kucoin::spot_instrument_rows);
        case V::BingxSwap: return from_json(venue, body, d::bingx::futures_instrument_rows);
        case V::BingxSpot: return from_json(venue, body, d::bingx::spot_instrument_rows);
        case V::HtxLinear: return from_json(venue, body, d::htx::futures_instrument_rows);
        case V::HtxSpot: return from_json(venue, body, d::htx::spot_instrument_rows);
        case V::Hyperliquid: return from_json(venue, body, d::hyperliquid::futures_instrument_rows);
        // Shares the Binance parser and its USDT futures market, but passes its own venue, so the
        // records carry this venue's stored id. A change to that parser affects both venues.
        case V::AsterUsdm: return binance(venue, M::UsdtFutures, body);
        // Uses the local wrapper, since this reply has to pass through parse_spot_meta first.
        case V::HlSpot: return from_json(venue, body, hl_spot);
        case V::PhemexUsdt: return from_json(venue, body, d::phemex::instrument_rows);
        case V::BlofinUsdt: return from_json(venue, body, d::blofin::instrument_rows);
        case V::XtUsdt: return from_json(venue, body, d::xt::futures_instrument_rows);
        case V::XtSpot: return from_json(venue, body, d::xt::spot_instrument_rows);
        case V::BitunixUsdt: return from_json(venue, body, d::bitunix::instrument_rows);
        case V::WhitebitUsdt: return from_json(venue, body, d::whitebit::futures_instrument_rows);
        case V::WhitebitSpot: return from_json(venue, body, d::whitebit::spot_instrument_rows);
        case V::BitfinexSpot: return from_json(venue, body, bitfinex_spot);  // [conf, tickers]
        case V::KrakenPerp: return from_json(venue, body, d::kraken::futures_instrument_rows);
        case V::KrakenSpot: return from_json(venue, body, d::kraken::spot_instrument_rows);
        case V::CdcPerp: return from_json(venue, body, d::cdc::futures_instrument_rows);
        case V::CdcSpot: return from_json(venue, body, d::cdc::spot_instrument_rows);
        // This venue's other reply, the market list, has no VenueId of its own and goes through
        // upbit_markets instead.
        case V::UpbitKrw: return from_json(venue, body, d::upbit::instrument_rows);  // the tickers
        case V::BithumbKrw: return from_json(venue, body, d::bithumb::instrument_rows);
        case V::LbankSpot: return from_json(venue, body, d::lbank::instrument_rows);
        case V::OrangexUsdt: return from_json(venue, body, d::orangex::instrument_rows);
        // Reads with the MEXC contract reader, so the same body is checked under two venue ids and
        // a change to that reader reaches both.
        case V::OurbitUsdt: return from_json(venue, body, d::mexc::contract_instrument_rows);
        case V::LighterPerp: return from_json(venue, body, d::lighter::instrument_rows);
        case V::ApexUsdt: return from_json(venue, body, d::apex::instrument_rows);
        case V::GrvtPerp: return from_json(venue, body, d::grvt::instrument_rows);
        // The third market the Binance parser is run with, next to USDT futures and spot.
        case V::BinanceCoinm: return binance(venue, M::CoinMargined, body);
        case V::BitfinexPerp: return from_json(venue, body, bitfinex_futures);  // [conf, tickers]
        case V::WeexUsdt: return from_json(venue, body, d::weex::instrument_rows);
    }
}

// Handles the market list, from which both the KRW markets and the path of the tickers request are
// derived. The reader number is passed in only for the failure message.
void upbit_markets(std::string_view body, std::size_t reader) {
    const auto reply = dudovevo::parse_json(body);
    if (!reply) return;
    for (const std::string market : dudovevo::upbit::krw_markets(*reply)) {
        // The one check on content in this target: a name like KRW-BTC passes, while BTC-ETH
        // coming out of krw_markets would abort the run, whatever the reply held.
        if (!market.starts_with("KRW-")) fail("a market outside KRW", reader);
    }
    (void)dudovevo::upbit::tickers_path(*reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // There is one more reader than there are venues. With 44 venues, say, bytes 0 to 43 would
    // pick a venue, 44 the market list, and 45 would start again at the first venue.
    const std::size_t reader = data[0] % kReaders;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The comparison also keeps the index within all_venues, as the last reader number has no
    // venue behind it. The venue's place in that list decides its byte, so reordering the list
    // changes what saved inputs exercise.
    if (reader < dudovevo::kVenueCount) {
        read_venue(dudovevo::all_venues()[reader], body);
    } else {
        // Reached only when reader equals kVenueCount.
        upbit_markets(body, reader);
    }
    return 0;
}
