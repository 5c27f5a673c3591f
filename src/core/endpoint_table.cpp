#include "core/endpoints.hpp"

namespace dudovevo {

// The production hosts. The Vornex venue and the maker's server have no public host to put here yet:
// their rows use reserved names that never resolve, so nothing leaves for a guessed host, and an
// endpoints.json can point them at a real one.
EndpointRow endpoint_row(Endpoint e) {
    // Without a default label, a compiler that warns about unhandled enumerators can point at a
    // role that was added to Endpoint but has no row here.
    switch (e) {
        case Endpoint::BinanceUsdmRest: return {"binance_usdm.rest", "https://fapi.binance.com"};
        case Endpoint::BinanceUsdmStream: return {"binance_usdm.stream", "wss://fstream.binance.com"};
        case Endpoint::BinanceSpotRest: return {"binance_spot.rest", "https://api.binance.com"};
        case Endpoint::BinanceSpotStream: return {"binance_spot.stream", "wss://stream.binance.com:9443"};
        case Endpoint::BinanceCoinmRest: return {"binance_coinm.rest", "https://dapi.binance.com"};
        case Endpoint::BinanceCoinmStream: return {"binance_coinm.stream", "wss://dstream.binance.com"};
        case Endpoint::BinanceCoinmUserStream:
            return {"binance_coinm.user_stream", "wss://dstream.binance.com"};
        case Endpoint::AsterRest: return {"aster_usdm.rest", "https://fapi.asterdex.com"};
        case Endpoint::AsterStream: return {"aster_usdm.stream", "wss://fstream.asterdex.com"};
        case Endpoint::BybitRest: return {"bybit.rest", "https://api.bybit.com"};
        case Endpoint::BybitStream: return {"bybit.stream", "wss://stream.bybit.com"};
        case Endpoint::OkxRest: return {"okx.rest", "https://www.okx.com"};
        case Endpoint::OkxPublicStream: return {"okx.public_stream", "wss://ws.okx.com:443"};
        case Endpoint::OkxPrivateStream: return {"okx.private_stream", "wss://ws.okx.com:443"};
        case Endpoint::BitgetRest: return {"bitget.rest", "https://api.bitget.com"};
        case Endpoint::BitgetPublicStream: return {"bitget.public_stream", "wss://ws.bitget.com"};
        case Endpoint::BitgetPrivateStream: return {"bitget.private_stream", "wss://ws.bitget.com"};
        case Endpoint::GateRest: return {"gate.rest", "https://api.gateio.ws"};
        case Endpoint::GateFuturesStream: return {"gate_usdt.stream", "wss://fx-ws.gateio.ws"};
        case Endpoint::GateFuturesPrivateStream: return {"gate_usdt.private_stream", "wss://fx-ws.gateio.ws"};
        case Endpoint::GateSpotStream: return {"gate_spot.stream", "wss://api.gateio.ws"};
        case Endpoint::MexcRest: return {"mexc_usdt.rest", "https://contract.mexc.com"};
        case Endpoint::MexcStream: return {"mexc_usdt.stream", "wss://contract.mexc.com"};
        case Endpoint::MexcPrivateStream: return {"mexc_usdt.private_stream", "wss://contract.mexc.com"};
        case Endpoint::KucoinFuturesRest: return {"kucoin_usdt.rest", "https://api-futures.kucoin.com"};
        case Endpoint::KucoinSpotRest: return {"kucoin_spot.rest", "https://api.kucoin.com"};
        case Endpoint::BingxRest: return {"bingx.rest", "https://open-api.bingx.com"};
        case Endpoint::BingxSwapStream: return {"bingx_swap.stream", "wss://open-api-swap.bingx.com"};
        case Endpoint::BingxSpotStream: return {"bingx_spot.stream", "wss://open-api-ws.bingx.com"};
        case Endpoint::BingxSwapUserStream:
            return {"bingx_swap.user_stream", "wss://open-api-swap.bingx.com"};
        // Requests to this host sign its name, so a change to the text here changes the signature
        // input as well as the destination. An override changes the destination alone.
        case Endpoint::HtxFuturesRest: return {"htx_linear.rest", "https://api.hbdm.com"};
        case Endpoint::HtxSpotRest: return {"htx_spot.rest", "https://api.huobi.pro"};
        case Endpoint::HtxFuturesStream: return {"htx_linear.stream", "wss://api.hbdm.com"};
        case Endpoint::HtxSpotStream: return {"htx_spot.stream", "wss://api.huobi.pro"};
        case Endpoint::HyperliquidApi: return {"hyperliquid.api", "https://api.hyperliquid.xyz"};
        case Endpoint::HyperliquidStream: return {"hyperliquid.stream", "wss://api.hyperliquid.xyz"};
        case Endpoint::HyperliquidPrivateStream:
            return {"hyperliquid.private_stream", "wss://api.hyperliquid.xyz"};
        case Endpoint::PhemexRest: return {"phemex.rest", "https://api.phemex.com"};
        case Endpoint::PhemexStream: return {"phemex.stream", "wss://ws.phemex.com"};
        case Endpoint::BlofinRest: return {"blofin.rest", "https://openapi.blofin.com"};
        case Endpoint::BlofinPublicStream: return {"blofin.public_stream", "wss://openapi.blofin.com"};
        case Endpoint::BlofinPrivateStream: return {"blofin.private_stream", "wss://openapi.blofin.com"};
        case Endpoint::XtFuturesRest: return {"xt_usdt.rest", "https://fapi.xt.com"};
        case Endpoint::XtSpotRest: return {"xt_spot.rest", "https://sapi.xt.com"};
        case Endpoint::XtFuturesStream: return {"xt_usdt.stream", "wss://fstream.xt.com"};
        case Endpoint::XtSpotStream: return {"xt_spot.stream", "wss://stream.xt.com"};
        case Endpoint::BitunixRest: return {"bitunix.rest", "https://fapi.bitunix.com"};
        case Endpoint::BitunixPublicStream: return {"bitunix.public_stream", "wss://fapi.bitunix.com"};
        case Endpoint::BitunixPrivateStream: return {"bitunix.private_stream", "wss://fapi.bitunix.com"};
        // REST uses the bare domain and the stream the "api." host. Origins are compared by their
        // whole host name, so an entry for one never covers the other.
        case Endpoint::WhitebitRest: return {"whitebit.rest", "https://whitebit.com"};
        case Endpoint::WhitebitStream: return {"whitebit.stream", "wss://api.whitebit.com"};
        case Endpoint::BitfinexRest: return {"bitfinex.rest", "https://api.bitfinex.com"};
        // Public requests have their own host, apart from the signed ones in the row above.
        // Sending all Bitfinex traffic elsewhere takes four entries: https and wss for each of the
        // two hosts.
        case Endpoint::BitfinexPublicRest: return {"bitfinex.public_rest", "https://api-pub.bitfinex.com"};
        case Endpoint::BitfinexPublicStream: return {"bitfinex.public_stream", "wss://api-pub.bitfinex.com"};
        case Endpoint::BitfinexPrivateStream: return {"bitfinex.private_stream", "wss://api.bitfinex.com"};
        case Endpoint::KrakenSpotRest: return {"kraken_spot.rest", "https://api.kraken.com"};
        case Endpoint::KrakenSpotStream: return {"kraken_spot.stream", "wss://ws.kraken.com"};
        // The "/derivatives" part belongs to the request paths. Put here, it would make the base
        // more than an origin, and endpoint() would skip the override lookup for it.
        case Endpoint::KrakenFuturesRest: return {"kraken_perp.rest", "https://futures.kraken.com"};
        case Endpoint::KrakenFuturesStream: return {"kraken_perp.stream", "wss://futures.kraken.com"};
        case Endpoint::CdcRest: return {"cdc.rest", "https://api.crypto.com"};
        case Endpoint::CdcPublicStream: return {"cdc.public_stream", "wss://stream.crypto.com"};
        case Endpoint::CdcPrivateStream: return {"cdc.private_stream", "wss://stream.crypto.com"};
        case Endpoint::UpbitRest: return {"upbit.rest", "https://api.upbit.com"};
        case Endpoint::UpbitStream: return {"upbit.stream", "wss://api.upbit.com"};
        case Endpoint::BithumbRest: return {"bithumb.rest", "https://api.bithumb.com"};
        case Endpoint::BithumbStream: return {"bithumb.stream", "wss://pubwss.bithumb.com"};
        case Endpoint::LbankRest: return {"lbank.rest", "https://api.lbkex.com"};
        case Endpoint::LbankStream: return {"lbank.stream", "wss://www.lbkex.net"};
        case Endpoint::OrangexRest: return {"orangex.rest", "https://api.orangex.com"};
        case Endpoint::OrangexStream: return {"orangex.stream", "wss://api.orangex.com"};
        case Endpoint::OurbitRest: return {"ourbit.rest", "https://futures.ourbit.com"};
        case Endpoint::OurbitStream: return {"ourbit.stream", "wss://futures.ourbit.com"};
        case Endpoint::LighterRest: return {"lighter.rest", "https://mainnet.zklighter.elliot.ai"};
        case Endpoint::LighterStream: return {"lighter.stream", "wss://mainnet.zklighter.elliot.ai"};
        case Endpoint::ApexRest: return {"apex.rest", "https://omni.apex.exchange"};
        case Endpoint::ApexQuoteStream: return {"apex.quote_stream", "wss://quote.omni.apex.exchange"};
        // The three https roles have three different hosts, and the stream differs from this row
        // by scheme, so the four GRVT rows are redirected by four separate entries.
        case Endpoint::GrvtMarketData: return {"grvt.market_data", "https://market-data.grvt.io"};
        case Endpoint::GrvtAuth: return {"grvt.auth", "https://edge.grvt.io"};
        case Endpoint::GrvtTrading: return {"grvt.trading", "https://trades.grvt.io"};
        case Endpoint::GrvtMarketDataStream: return {"grvt.market_data_stream", "wss://market-data.grvt.io"};
        case Endpoint::WeexRest: return {"weex.rest", "https://api-contract.weex.com"};
        case Endpoint::WeexPublicStream: return {"weex.public_stream", "wss://ws-contract.weex.com"};
        case Endpoint::WeexPrivateStream: return {"weex.private_stream", "wss://ws-contract.weex.com"};
        case Endpoint::VornexWebApi: return {"vornex.web_api", "https://vornex-web-api.invalid"};
        case Endpoint::VornexWebOrigin: return {"vornex.web_origin", "https://vornex-web.invalid"};
        case Endpoint::VornexQuoteStream: return {"vornex.quote_stream", "wss://vornex-quote.invalid"};
        // The main and fallback hosts differ, so each needs its own entry; redirecting only this
        // one leaves the fallback on its reserved name.
        case Endpoint::KestrixMain: return {"kestrix.main", "https://kestrix-main.invalid"};
        case Endpoint::KestrixFallback: return {"kestrix.fallback", "https://kestrix-fallback.invalid"};
        // The query that selects the JSON reply is added by the request, since a base with "?" in
        // it would not be read as an origin.
        case Endpoint::IpEcho: return {"ip_echo", "https://api.ipify.org"};
    }
    // Reached only by a value with no case, such as a cast from 200, which the 8-bit enum can
    // hold. Both views are then empty, and endpoint() returns an empty string because the empty
    // base has no "://" to read.
    return {};
}

}  // namespace dudovevo
