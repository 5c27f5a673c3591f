/*
 * Prepares the market-data connection for one venue and symbol in two steps. market_connector
 * first awaits connector_lookups, which asks the venue for what a few ids need beforehand, and
 * then passes the answer and the current time to build_market_connector. That second step awaits
 * nothing and only picks the family's builder. A failed lookup ends the attempt before anything is
 * built, while an id without a connector passes the lookup with empty values and fails in the
 * second step.
 */
#include "venues/dispatch/market_connector.hpp"

#include <utility>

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

// Shared by the arms that have no connector, so the message has one form: the stored id, then the
// reason. The caller's Result is made from this Error on return.
Error no_connector(VenueId venue) {
    return Error{std::string(stored_id(venue)) + ": no market-data connector"};
}

}  // namespace

// Does not fetch anything itself: for the KuCoin ids, Lighter and HlSpot the lookups must already
// hold the answer of connector_lookups for the same venue and symbol. The time is passed in too,
// so this function reads no clock.
Result<MarketConnector> build_market_connector(VenueId venue, std::string_view symbol, std::int64_t now_ms,
                                               const ConnectorLookups& lookups) {
    using V = VenueId;
    using K = MarketKind;
    // One bundle for the family builders. The symbol is a view into the caller's text, which must
    // therefore stay alive during the call.
    const ConnectorInputs in{symbol, now_ms, lookups};
    switch (venue) {
        case V::Vornex: return no_connector(venue);
        // The Binance ids, both Bybit ids, Aster and Vornex are refused in this switch, so a
        // caller can't get their market data through this function.
        case V::BinanceUsdm: return no_connector(venue);
        case V::BinanceSpot: return no_connector(venue);
        case V::BybitLinear: return no_connector(venue);
        case V::BybitSpot: return no_connector(venue);
        // Swap and spot make the same call and the id is not passed on, so the symbol has to tell
        // the markets apart. The same goes for WhiteBIT, Bitfinex and Crypto.com's two Cdc ids.
        case V::OkxSwap: return okx::market_connector(in);
        case V::OkxSpot: return okx::market_connector(in);
        // Here the market kind is passed explicitly, so the builder need not work it out from the
        // symbol.
        case V::BitgetUsdt: return bitget::market_connector(in, K::Futures);
        case V::BitgetSpot: return bitget::market_connector(in, K::Spot);
        case V::GateUsdt: return gate::market_connector(in, K::Futures);
        case V::GateSpot: return gate::market_connector(in, K::Spot);
        // MEXC and Ourbit share one builder; the endpoint is the only argument that differs, so
        // mixing them up would connect to the other venue's stream.
        case V::MexcUsdt: return mexc::market_connector(in, Endpoint::MexcStream);
        case V::KucoinUsdt: return kucoin::market_connector(in, K::Futures);
        case V::KucoinSpot: return kucoin::market_connector(in, K::Spot);
        case V::BingxSwap: return bingx::market_connector(in, K::Futures);
        case V::BingxSpot: return bingx::market_connector(in, K::Spot);
        case V::HtxLinear: return htx::market_connector(in, K::Futures);
        case V::HtxSpot: return htx::market_connector(in, K::Spot);
        case V::Hyperliquid: return hyperliquid::market_connector(symbol);
        case V::AsterUsdm: return no_connector(venue);
        // Same builder as the perpetual arm, but given the coin found by the lookup instead of the
        // caller's symbol. Without a prior lookup for this symbol there would be no proper name to
        // subscribe to.
        case V::HlSpot: return hyperliquid::market_connector(lookups.hl_spot_coin);
        case V::PhemexUsdt: return phemex::market_connector(in);
        case V::BlofinUsdt: return blofin::market_connector(in);
        case V::XtUsdt: return xt::market_connector(in, K::Futures);
        case V::XtSpot: return xt::market_connector(in, K::Spot);
        case V::BitunixUsdt: return bitunix::market_connector(in);
        case V::WhitebitUsdt: return whitebit::market_connector(in);
        case V::WhitebitSpot: return whitebit::market_connector(in);
        case V::BitfinexSpot: return bitfinex::market_connector(in);
        case V::KrakenPerp: return kraken::perp_market_connector(in);
        case V::KrakenSpot: return kraken::spot_market_connector(in);
        case V::CdcPerp: return cdc::market_connector(in);
        case V::CdcSpot: return cdc::market_connector(in);
        case V::UpbitKrw: return upbit::market_connector(in);
        case V::BithumbKrw: return bithumb::market_connector(in);
        case V::LbankSpot: return lbank::market_connector(in);
        case V::OrangexUsdt: return orangex::market_connector(in);
        case V::OurbitUsdt: return mexc::market_connector(in, Endpoint::OurbitStream);
        case V::LighterPerp: return lighter::market_connector(in);
        case V::ApexUsdt: return apex::market_connector(in);
        case V::GrvtPerp: return grvt::market_connector(in);
        case V::BinanceCoinm: return no_connector(venue);
        case V::BitfinexPerp: return bitfinex::market_connector(in);
        case V::WeexUsdt: return weex::market_connector(in);
    }
    return no_connector(venue);  // not reached: the switch names every venue
}

// The symbol is taken by value so that the coroutine owns it while it is suspended, and can move
// it on into the lookup it awaits.
boost::asio::awaitable<Result<ConnectorLookups>> connector_lookups(VenueId venue, std::string symbol) {
    using V = VenueId;
    switch (venue) {
        // The token lookup gets the venue but not the symbol: the token belongs to the connection,
        // not to a market.
        case V::KucoinUsdt: co_return co_await kucoin::token_lookup(venue);
        case V::KucoinSpot: co_return co_await kucoin::token_lookup(venue);
        // Moving is fine because just one arm runs and the symbol is not used after it.
        case V::LighterPerp: co_return co_await lighter::connector_lookups(std::move(symbol));
        case V::HlSpot: co_return co_await hyperliquid::spot_connector_lookups(std::move(symbol));
        // The ids from here to the end of the list share one return. It makes no request and
        // counts as success, even for ids that build_market_connector then refuses.
        case V::Vornex:
        case V::BinanceUsdm:
        case V::BinanceSpot:
        case V::BybitLinear:
        case V::BybitSpot:
        case V::OkxSwap:
        case V::OkxSpot:
        case V::BitgetUsdt:
        case V::BitgetSpot:
        case V::GateUsdt:
        case V::GateSpot:
        case V::MexcUsdt:
        case V::BingxSwap:
        case V::BingxSpot:
        case V::HtxLinear:
        case V::HtxSpot:
        case V::Hyperliquid:
        case V::AsterUsdm:
        case V::PhemexUsdt:
        case V::BlofinUsdt:
        case V::XtUsdt:
        case V::XtSpot:
        case V::BitunixUsdt:
        case V::WhitebitUsdt:
        case V::WhitebitSpot:
        case V::BitfinexSpot:
        case V::KrakenPerp:
        case V::KrakenSpot:
        case V::CdcPerp:
        case V::CdcSpot:
        case V::UpbitKrw:
        case V::BithumbKrw:
        case V::LbankSpot:
        case V::OrangexUsdt:
        case V::OurbitUsdt:
        case V::ApexUsdt:
        case V::GrvtPerp:
        case V::BinanceCoinm:
        case V::BitfinexPerp:
        case V::WeexUsdt: co_return ConnectorLookups{};  // nothing to ask
    }
    co_return ConnectorLookups{};  // not reached: the switch names every venue
}

boost::asio::awaitable<Result<MarketConnector>> market_connector(VenueId venue, std::string symbol) {
    // Asked anew on every attempt: a KuCoin token is good for one connection only.
    auto lookups = co_await connector_lookups(venue, symbol);
    // Must come before the result is dereferenced below. The lookup's error is returned as it is,
    // and the caller has to start the whole attempt again.
    if (!lookups) co_return lookups.error();
    // The clock is read after the lookup, so a lookup of 800 ms does not make the time 800 ms old.
    // The symbol was copied into the lookup, not moved, because it is needed again here.
    co_return build_market_connector(venue, symbol, now_ms(), *lookups);
}

}  // namespace dudovevo
