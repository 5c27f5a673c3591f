#include "venues/dispatch/close_position.hpp"

#include <utility>

#include "venues/binance/coinm_orders.hpp"
#include "venues/bingx/orders.hpp"
#include "venues/bitfinex/orders.hpp"
#include "venues/bitget/orders.hpp"
#include "venues/bitunix/orders.hpp"
#include "venues/blofin/orders.hpp"
#include "venues/cdc/orders.hpp"
#include "venues/dispatch/unsupported.hpp"
#include "venues/gate/orders.hpp"
#include "venues/grvt/orders.hpp"
#include "venues/htx/orders.hpp"
#include "venues/hyperliquid/orders.hpp"
#include "venues/kraken/orders.hpp"
#include "venues/kucoin/orders.hpp"
#include "venues/mexc/orders.hpp"
#include "venues/okx/orders.hpp"
#include "venues/orangex/orders.hpp"
#include "venues/phemex/orders.hpp"
#include "venues/weex/orders.hpp"
#include "venues/whitebit/orders.hpp"
#include "venues/xt/orders.hpp"

namespace dudovevo {

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // Generic futures clients.
        case V::OkxSwap: co_return co_await okx::close_position(session, std::move(close));
        case V::BitgetUsdt: co_return co_await bitget::close_position(session, std::move(close));
        case V::GateUsdt: co_return co_await gate::close_position(session, std::move(close));
        case V::MexcUsdt: co_return co_await mexc::close_position(session, std::move(close));
        case V::KucoinUsdt: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BingxSwap: co_return co_await bingx::close_position(session, std::move(close));
        case V::HtxLinear: co_return co_await htx::close_position(session, std::move(close));
        // Signed through clients of their own or the web session; like every id without an arm of its
        // own, they take KuCoin's request.
        case V::Vornex: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BinanceUsdm: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BybitLinear: co_return co_await kucoin::close_position(session, std::move(close));
        case V::AsterUsdm: co_return co_await kucoin::close_position(session, std::move(close));
        case V::Hyperliquid: co_return co_await hyperliquid::close_position(session, std::move(close));
        case V::PhemexUsdt: co_return co_await phemex::close_position(session, std::move(close));
        case V::BlofinUsdt: co_return co_await blofin::close_position(session, std::move(close));
        case V::XtUsdt: co_return co_await xt::close_position(session, std::move(close));
        case V::BitunixUsdt: co_return co_await bitunix::close_position(session, std::move(close));
        case V::WhitebitUsdt: co_return co_await whitebit::close_position(session, std::move(close));
        // Spot orders go through the spot functions below.
        case V::BinanceSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BybitSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::OkxSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BitgetSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::GateSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::KucoinSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BingxSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::HtxSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::HlSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::XtSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::WhitebitSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BitfinexSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::KrakenSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::CdcSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::UpbitKrw: co_return co_await kucoin::close_position(session, std::move(close));
        case V::BithumbKrw: co_return co_await kucoin::close_position(session, std::move(close));
        case V::LbankSpot: co_return co_await kucoin::close_position(session, std::move(close));
        case V::KrakenPerp: co_return co_await kraken::close_position(session, std::move(close));
        case V::CdcPerp: co_return co_await cdc::close_position(session, std::move(close));
        case V::OrangexUsdt: co_return co_await orangex::close_position(session, std::move(close));
        case V::GrvtPerp: co_return co_await grvt::close_position(session, std::move(close));
        case V::BinanceCoinm: co_return co_await binance::coinm_close_position(session, std::move(close));
        case V::BitfinexPerp: co_return co_await bitfinex::close_position(session, std::move(close));
        case V::WeexUsdt: co_return co_await weex::close_position(session, std::move(close));
        case V::OurbitUsdt: co_return co_await kucoin::close_position(session, std::move(close));
        case V::LighterPerp: co_return co_await kucoin::close_position(session, std::move(close));
        case V::ApexUsdt: co_return co_await kucoin::close_position(session, std::move(close));
    }
    co_return unsupported("закрытие", venue);
}

boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session,
                                                      [[maybe_unused]] SpotPairCache& pairs,
                                                      [[maybe_unused]] std::string symbol,
                                                      [[maybe_unused]] std::string quantity_text) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // Spot venues with requests of their own.
        case V::BinanceSpot: co_return unsupported("продажа", venue);
        case V::BybitSpot: co_return unsupported("продажа", venue);
        case V::OkxSpot: co_return unsupported("продажа", venue);
        case V::GateSpot: co_return unsupported("продажа", venue);
        case V::KucoinSpot: co_return unsupported("продажа", venue);
        case V::BingxSpot: co_return unsupported("продажа", venue);
        case V::BitgetSpot: co_return unsupported("продажа", venue);
        case V::HtxSpot: co_return unsupported("продажа", venue);
        case V::XtSpot: co_return unsupported("продажа", venue);
        // The rest of the spot venues.
        case V::HlSpot: co_return unsupported("продажа", venue);
        case V::CdcSpot: co_return unsupported("продажа", venue);
        case V::UpbitKrw: co_return unsupported("продажа", venue);
        case V::BithumbKrw: co_return unsupported("продажа", venue);
        case V::WhitebitSpot: co_return unsupported("продажа", venue);
        case V::BitfinexSpot: co_return unsupported("продажа", venue);
        case V::LbankSpot: co_return unsupported("продажа", venue);
        case V::KrakenSpot: co_return unsupported("продажа", venue);
        // Not spot venues.
        case V::Vornex: co_return unsupported("продажа", venue);
        case V::BinanceUsdm: co_return unsupported("продажа", venue);
        case V::BybitLinear: co_return unsupported("продажа", venue);
        case V::OkxSwap: co_return unsupported("продажа", venue);
        case V::BitgetUsdt: co_return unsupported("продажа", venue);
        case V::GateUsdt: co_return unsupported("продажа", venue);
        case V::MexcUsdt: co_return unsupported("продажа", venue);
        case V::KucoinUsdt: co_return unsupported("продажа", venue);
        case V::BingxSwap: co_return unsupported("продажа", venue);
        case V::HtxLinear: co_return unsupported("продажа", venue);
        case V::Hyperliquid: co_return unsupported("продажа", venue);
        case V::AsterUsdm: co_return unsupported("продажа", venue);
        case V::PhemexUsdt: co_return unsupported("продажа", venue);
        case V::BlofinUsdt: co_return unsupported("продажа", venue);
        case V::XtUsdt: co_return unsupported("продажа", venue);
        case V::BitunixUsdt: co_return unsupported("продажа", venue);
        case V::WhitebitUsdt: co_return unsupported("продажа", venue);
        case V::KrakenPerp: co_return unsupported("продажа", venue);
        case V::CdcPerp: co_return unsupported("продажа", venue);
        case V::OrangexUsdt: co_return unsupported("продажа", venue);
        case V::OurbitUsdt: co_return unsupported("продажа", venue);
        case V::LighterPerp: co_return unsupported("продажа", venue);
        case V::ApexUsdt: co_return unsupported("продажа", venue);
        case V::GrvtPerp: co_return unsupported("продажа", venue);
        case V::BinanceCoinm: co_return unsupported("продажа", venue);
        case V::BitfinexPerp: co_return unsupported("продажа", venue);
        case V::WeexUsdt: co_return unsupported("продажа", venue);
    }
    co_return unsupported("продажа", venue);
}

}  // namespace dudovevo
