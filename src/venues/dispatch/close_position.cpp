#include "venues/dispatch/close_position.hpp"

#include "venues/binance/coinm_orders.hpp"
#include "venues/bingx/spot_orders.hpp"
#include "venues/bitfinex/orders.hpp"
#include "venues/bitget/spot_orders.hpp"
#include "venues/cdc/orders.hpp"
#include "venues/dispatch/unsupported.hpp"
#include "venues/gate/spot_orders.hpp"
#include "venues/grvt/orders.hpp"
#include "venues/htx/spot_orders.hpp"
#include "venues/kraken/orders.hpp"
#include "venues/kucoin/spot_orders.hpp"
#include "venues/okx/spot_orders.hpp"
#include "venues/orangex/orders.hpp"
#include "venues/weex/orders.hpp"
#include "venues/xt/spot_orders.hpp"

namespace dudovevo {

boost::asio::awaitable<Result<void>> close_position(VenueSession& session,
                                                    [[maybe_unused]] MarketClose close) {
    using V = VenueId;
    const VenueId venue = session.venue();
    switch (venue) {
        // Generic futures clients.
        case V::OkxSwap: co_return unsupported("закрытие", venue);
        case V::BitgetUsdt: co_return unsupported("закрытие", venue);
        case V::GateUsdt: co_return unsupported("закрытие", venue);
        case V::MexcUsdt: co_return unsupported("закрытие", venue);
        case V::KucoinUsdt: co_return unsupported("закрытие", venue);
        case V::BingxSwap: co_return unsupported("закрытие", venue);
        case V::HtxLinear: co_return unsupported("закрытие", venue);
        // Signed through clients of their own, or the web session.
        case V::Vornex: co_return unsupported("закрытие", venue);
        case V::BinanceUsdm: co_return unsupported("закрытие", venue);
        case V::BybitLinear: co_return unsupported("закрытие", venue);
        case V::AsterUsdm: co_return unsupported("закрытие", venue);
        case V::Hyperliquid: co_return unsupported("закрытие", venue);
        case V::PhemexUsdt: co_return unsupported("закрытие", venue);
        case V::BlofinUsdt: co_return unsupported("закрытие", venue);
        case V::XtUsdt: co_return unsupported("закрытие", venue);
        case V::BitunixUsdt: co_return unsupported("закрытие", venue);
        case V::WhitebitUsdt: co_return unsupported("закрытие", venue);
        // Spot orders go through the spot client.
        case V::BinanceSpot: co_return unsupported("закрытие", venue);
        case V::BybitSpot: co_return unsupported("закрытие", venue);
        case V::OkxSpot: co_return unsupported("закрытие", venue);
        case V::BitgetSpot: co_return unsupported("закрытие", venue);
        case V::GateSpot: co_return unsupported("закрытие", venue);
        case V::KucoinSpot: co_return unsupported("закрытие", venue);
        case V::BingxSpot: co_return unsupported("закрытие", venue);
        case V::HtxSpot: co_return unsupported("закрытие", venue);
        case V::HlSpot: co_return unsupported("закрытие", venue);
        case V::XtSpot: co_return unsupported("закрытие", venue);
        case V::WhitebitSpot: co_return unsupported("закрытие", venue);
        case V::BitfinexSpot: co_return unsupported("закрытие", venue);
        case V::KrakenSpot: co_return unsupported("закрытие", venue);
        case V::CdcSpot: co_return unsupported("закрытие", venue);
        case V::UpbitKrw: co_return unsupported("закрытие", venue);
        case V::BithumbKrw: co_return unsupported("закрытие", venue);
        case V::LbankSpot: co_return unsupported("закрытие", venue);
        case V::KrakenPerp: co_return co_await kraken::close_position(session, std::move(close));
        case V::CdcPerp: co_return co_await cdc::close_position(session, std::move(close));
        case V::OrangexUsdt: co_return co_await orangex::close_position(session, std::move(close));
        case V::GrvtPerp: co_return co_await grvt::close_position(session, std::move(close));
        case V::BinanceCoinm: co_return co_await binance::coinm_close_position(session, std::move(close));
        case V::BitfinexPerp: co_return co_await bitfinex::close_position(session, std::move(close));
        case V::WeexUsdt: co_return co_await weex::close_position(session, std::move(close));
        // Viewing only.
        case V::OurbitUsdt: co_return unsupported("закрытие", venue);
        case V::LighterPerp: co_return unsupported("закрытие", venue);
        case V::ApexUsdt: co_return unsupported("закрытие", venue);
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
        case V::OkxSpot: co_return co_await okx::spot_market_sell(session, symbol, quantity_text);
        case V::GateSpot: co_return co_await gate::spot_market_sell(session, symbol, quantity_text);
        case V::KucoinSpot: co_return co_await kucoin::spot_market_sell(session, symbol, quantity_text);
        case V::BingxSpot: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BitgetSpot: co_return co_await bitget::spot_market_sell(session, symbol, quantity_text);
        case V::HtxSpot: co_return co_await htx::spot_market_sell(session, pairs, symbol, quantity_text);
        case V::XtSpot: co_return co_await xt::spot_market_sell(session, symbol, quantity_text);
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
        case V::Vornex: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BinanceUsdm: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BybitLinear: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::OkxSwap: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BitgetUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::GateUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::MexcUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::KucoinUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BingxSwap: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::HtxLinear: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::Hyperliquid: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::AsterUsdm: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::PhemexUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BlofinUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::XtUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BitunixUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::WhitebitUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::KrakenPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::CdcPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::OrangexUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::OurbitUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::LighterPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::ApexUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::GrvtPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BinanceCoinm: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::BitfinexPerp: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
        case V::WeexUsdt: co_return co_await bingx::spot_market_sell(session, symbol, quantity_text);
    }
    co_return unsupported("продажа", venue);
}

}  // namespace dudovevo
