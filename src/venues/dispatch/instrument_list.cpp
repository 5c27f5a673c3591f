/*
 * Picks the loader of a venue's instrument list by its id and returns that loader's awaitable for
 * the caller to await. Some families serve several ids with one loader and tell them apart by an
 * argument, others have a loader for each market. Vornex gets an awaitable of the same type that
 * yields an error, so callers treat it like a failed load.
 */
#include "venues/dispatch/instrument_list.hpp"

#include <string>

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
#include "venues/kraken/instruments.hpp"
#include "venues/kucoin/instruments.hpp"
#include "venues/lbank/instruments.hpp"
#include "venues/lighter/instruments.hpp"
#include "venues/mexc/instruments.hpp"
#include "venues/okx/instruments.hpp"
#include "venues/orangex/instruments.hpp"
#include "venues/phemex/instruments.hpp"
#include "venues/upbit/instruments.hpp"
#include "venues/weex/instruments.hpp"
#include "venues/whitebit/instruments.hpp"
#include "venues/xt/instruments.hpp"

namespace dudovevo {

namespace {

using Rows = std::vector<VenueInstrument>;
using binance::InstrumentMarket;

// A coroutine although it awaits nothing, so that a refusal has the same type as a real load and
// its error shows up on await. The id is taken by value and so stays valid after
// load_instrument_list has returned.
boost::asio::awaitable<Result<Rows>> no_instrument_list(VenueId venue) {
    co_return Error{std::string(stored_id(venue)) + ": no instrument list"};
}

}  // namespace

// A plain function, not a coroutine: each arm returns the awaitable it was given, with no extra
// coroutine frame around it. One co_await or co_return in here would make it a coroutine, and the
// plain returns would no longer compile.
boost::asio::awaitable<Result<Rows>> load_instrument_list(VenueId venue) {
    using V = VenueId;
    switch (venue) {
        case V::Vornex: return no_instrument_list(venue);  // loaded by its own task
        // The loader gets the id as well as the market kind, because the kind alone does not say
        // which venue is meant: Aster below passes the same kind.
        case V::BinanceUsdm: return binance::load_exchange_info(venue, InstrumentMarket::UsdtFutures);
        case V::BinanceSpot: return binance::load_exchange_info(venue, InstrumentMarket::Spot);
        // One loader serves both Bybit ids, and the text selects the market. A string literal
        // lives as long as the program, so it is still valid when the load runs after this
        // function has returned.
        case V::BybitLinear: return bybit::load_instruments("linear");
        case V::BybitSpot: return bybit::load_instruments("spot");
        case V::OkxSwap: return okx::load_futures_instruments();
        case V::OkxSpot: return okx::load_spot_instruments();
        case V::BitgetUsdt: return bitget::load_futures_instruments();
        case V::BitgetSpot: return bitget::load_spot_instruments();
        case V::GateUsdt: return gate::load_futures_instruments();
        case V::GateSpot: return gate::load_spot_instruments();
        case V::MexcUsdt: return mexc::load_mexc_instruments();
        case V::KucoinUsdt: return kucoin::load_futures_instruments();
        case V::KucoinSpot: return kucoin::load_spot_instruments();
        case V::BingxSwap: return bingx::load_futures_instruments();
        case V::BingxSpot: return bingx::load_spot_instruments();
        case V::HtxLinear: return htx::load_futures_instruments();
        case V::HtxSpot: return htx::load_spot_instruments();
        case V::Hyperliquid: return hyperliquid::load_futures_instruments();
        // Aster is read by Binance's loader as a USDT futures market; only the id sets this call
        // apart from the one for BinanceUsdm.
        case V::AsterUsdm: return binance::load_exchange_info(venue, InstrumentMarket::UsdtFutures);
        case V::HlSpot: return hyperliquid::load_spot_instruments();
        case V::PhemexUsdt: return phemex::load_instruments();
        case V::BlofinUsdt: return blofin::load_instruments();
        case V::XtUsdt: return xt::load_futures_instruments();
        case V::XtSpot: return xt::load_spot_instruments();
        case V::BitunixUsdt: return bitunix::load_instruments();
        case V::WhitebitUsdt: return whitebit::load_futures_instruments();
        case V::WhitebitSpot: return whitebit::load_spot_instruments();
        case V::BitfinexSpot: return bitfinex::load_spot_instruments();
        case V::KrakenPerp: return kraken::load_futures_instruments();
        case V::KrakenSpot: return kraken::load_spot_instruments();
        case V::CdcPerp: return cdc::load_futures_instruments();
        case V::CdcSpot: return cdc::load_spot_instruments();
        case V::UpbitKrw: return upbit::load_instruments();
        case V::BithumbKrw: return bithumb::load_instruments();
        case V::LbankSpot: return lbank::load_instruments();
        case V::OrangexUsdt: return orangex::load_instruments();
        // Lives in MEXC's namespace but is a loader of its own, so the two lists can differ.
        case V::OurbitUsdt: return mexc::load_ourbit_instruments();
        case V::LighterPerp: return lighter::load_instruments();
        case V::ApexUsdt: return apex::load_instruments();
        case V::GrvtPerp: return grvt::load_instruments();
        case V::BinanceCoinm: return binance::load_exchange_info(venue, InstrumentMarket::CoinMargined);
        case V::BitfinexPerp: return bitfinex::load_futures_instruments();
        case V::WeexUsdt: return weex::load_instruments();
    }
    // Keeps a return on the path after the switch, which would otherwise leave a non-void function
    // without a value. The error text would name Vornex here, not the value passed in.
    return no_instrument_list(VenueId::Vornex);  // not reached: the switch names every venue
}

}  // namespace dudovevo
