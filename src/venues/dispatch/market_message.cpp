/*
 * Routes one public market message to the reader of the venue it came from and hands back the text
 * that reader wants sent in answer, if there is one. The four overloads of parse_market_message
 * differ in the form of the message and in who supplies the time, and all of them end in the same
 * template switch. The switch keeps no state: what a message changes is the book passed in by
 * reference. Venues fed elsewhere leave with an empty answer and an untouched book.
 */
#include "venues/dispatch/market_message.hpp"

#include "core/clock.hpp"
#include "venues/apex/market.hpp"
#include "venues/bingx/market.hpp"
#include "venues/bitfinex/market.hpp"
#include "venues/bitget/market.hpp"
#include "venues/bithumb/market.hpp"
#include "venues/bitunix/market.hpp"
#include "venues/blofin/market.hpp"
#include "venues/cdc/market.hpp"
#include "venues/gate/market.hpp"
#include "venues/grvt/market.hpp"
#include "venues/htx/market.hpp"
#include "venues/hyperliquid/market.hpp"
#include "venues/kraken/market.hpp"
#include "venues/kucoin/market.hpp"
#include "venues/lbank/market.hpp"
#include "venues/lighter/market.hpp"
#include "venues/mexc/market.hpp"
#include "venues/okx/market.hpp"
#include "venues/orangex/market.hpp"
#include "venues/phemex/market.hpp"
#include "venues/upbit/market.hpp"
#include "venues/venue_traits.hpp"
#include "venues/weex/market.hpp"
#include "venues/whitebit/market.hpp"
#include "venues/xt/market.hpp"

namespace dudovevo {

namespace {

// Instantiated for boost::json::value and for StreamValue, so each venue function called below
// must accept both forms; one that takes a single form stops the build. An empty result does not
// tell the caller whether the message was applied, since a venue without an arm returns the same.
template <class Message>
std::optional<std::string> dispatch(VenueId venue, const Message& m, BookState& book, std::int64_t now) {
    using V = VenueId;
    using K = MarketKind;
    switch (venue) {
        case V::Vornex: return std::nullopt;       // the Vornex feed reads its own stream
        case V::BinanceUsdm: return std::nullopt;  // the Binance feeds
        case V::BinanceSpot: return std::nullopt;
        case V::BybitLinear: return std::nullopt;  // the Bybit feed
        case V::BybitSpot: return std::nullopt;
        case V::OkxSwap: return okx::market_message(m, book, now);
        case V::OkxSpot: return okx::market_message(m, book, now);
        case V::BitgetUsdt: return bitget::market_message(m, book, now);
        case V::BitgetSpot: return bitget::market_message(m, book, now);
        // Gate has one reader for both markets and the kind tells it which, so swapping K::Futures
        // and K::Spot would still compile. XT below works the same way.
        case V::GateUsdt: return gate::market_message(m, book, now, K::Futures);
        case V::GateSpot: return gate::market_message(m, book, now, K::Spot);
        case V::MexcUsdt: return mexc::market_message(m, book, now);
        case V::KucoinUsdt: return kucoin::market_message(m, book, now);
        case V::KucoinSpot: return kucoin::market_message(m, book, now);
        case V::BingxSwap: return bingx::market_message(m, book, now);
        case V::BingxSpot: return bingx::market_message(m, book, now);
        case V::HtxLinear: return htx::market_message(m, book, now);
        case V::HtxSpot: return htx::market_message(m, book, now);
        case V::Hyperliquid: return hyperliquid::market_message(m, book, now);
        case V::AsterUsdm: return std::nullopt;  // the Binance feeds
        // Spot messages go to the same function as the perpetual ones above, with the same
        // arguments, so the reader gets no hint of the market from this switch.
        case V::HlSpot: return hyperliquid::market_message(m, book, now);
        case V::PhemexUsdt: return phemex::market_message(m, book, now);
        case V::BlofinUsdt: return blofin::market_message(m, book, now);
        case V::XtUsdt: return xt::market_message(m, book, now, K::Futures);
        case V::XtSpot: return xt::market_message(m, book, now, K::Spot);
        case V::BitunixUsdt: return bitunix::market_message(m, book, now);
        case V::WhitebitUsdt: return whitebit::market_message(m, book, now);
        case V::WhitebitSpot: return whitebit::market_message(m, book, now);
        case V::BitfinexSpot: return bitfinex::market_message(m, book, now);
        // Kraken's two markets have separately named readers: the function name makes the choice
        // that a MarketKind argument makes for Gate.
        case V::KrakenPerp: return kraken::perp_market_message(m, book, now);
        case V::KrakenSpot: return kraken::spot_market_message(m, book, now);
        case V::CdcPerp: return cdc::market_message(m, book, now);
        case V::CdcSpot: return cdc::market_message(m, book, now);
        case V::UpbitKrw: return upbit::market_message(m, book, now);
        case V::BithumbKrw: return bithumb::market_message(m, book, now);
        case V::LbankSpot: return lbank::market_message(m, book, now);
        case V::OrangexUsdt: return orangex::market_message(m, book, now);
        // Ourbit messages are read by MEXC's function, so a change to that reader reaches both
        // venues.
        case V::OurbitUsdt: return mexc::market_message(m, book, now);
        case V::LighterPerp: return lighter::market_message(m, book, now);
        case V::ApexUsdt: return apex::market_message(m, book, now);
        case V::GrvtPerp: return grvt::market_message(m, book, now);
        case V::BinanceCoinm: return std::nullopt;  // the Binance feeds
        case V::BitfinexPerp: return bitfinex::market_message(m, book, now);
        case V::WeexUsdt: return weex::market_message(m, book, now);
    }
    return std::nullopt;  // not reached: the switch names every venue
}

}  // namespace

std::optional<std::string> parse_market_message(VenueId venue, const boost::json::value& message,
                                                BookState& book) {
    // One clock reading per message: every trade of a batch measures its latency against the same now.
    return dispatch(venue, message, book, now_ms());
}

std::optional<std::string> parse_market_message(VenueId venue, const StreamValue& message, BookState& book) {
    return dispatch(venue, message, book, now_ms());
}

// Does not touch the clock, so one message can be read in both forms with an identical time, each
// reading into a book of its own.
std::optional<std::string> parse_market_message(VenueId venue, const boost::json::value& message,
                                                BookState& book, std::int64_t now) {
    return dispatch(venue, message, book, now);
}

// Has to go through the same dispatch as the JSON overload, or comparing the two forms would no
// longer compare the same venue routing.
std::optional<std::string> parse_market_message(VenueId venue, const StreamValue& message, BookState& book,
                                                std::int64_t now) {
    return dispatch(venue, message, book, now);
}

}  // namespace dudovevo
