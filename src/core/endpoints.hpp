#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace dudovevo {

// Every base the program talks to, one per role. A base is scheme://host[:port] with no path and no
// trailing "/"; the paths stay with the code that makes each request. Roles that name the same host
// stay separate so that each can be pointed elsewhere on its own.
enum class Endpoint : std::uint8_t {
    BinanceUsdmRest,
    BinanceUsdmStream,  // depth, trades and the user-data stream
    BinanceSpotRest,
    BinanceSpotStream,  // also the proxy checker's tunnel target
    BinanceCoinmRest,   // private and public requests alike
    BinanceCoinmStream,
    BinanceCoinmUserStream,
    AsterRest,
    AsterStream,  // depth, trades and the user-data stream
    BybitRest,    // both Bybit venues
    BybitStream,  // public and private
    OkxRest,
    OkxPublicStream,
    OkxPrivateStream,
    BitgetRest,
    BitgetPublicStream,
    BitgetPrivateStream,
    GateRest,  // futures and spot
    GateFuturesStream,
    GateFuturesPrivateStream,
    GateSpotStream,
    MexcRest,
    MexcStream,
    MexcPrivateStream,
    KucoinFuturesRest,  // its streams are named by the token reply
    KucoinSpotRest,
    BingxRest,  // swap and spot
    BingxSwapStream,
    BingxSpotStream,
    BingxSwapUserStream,
    HtxFuturesRest,  // its host name is also signed text
    HtxSpotRest,     // its host name is also signed text
    HtxFuturesStream,
    HtxSpotStream,
    HyperliquidApi,  // /info and /exchange
    HyperliquidStream,
    HyperliquidPrivateStream,
    PhemexRest,
    PhemexStream,
    BlofinRest,
    BlofinPublicStream,
    BlofinPrivateStream,
    XtFuturesRest,
    XtSpotRest,
    XtFuturesStream,
    XtSpotStream,
    BitunixRest,
    BitunixPublicStream,
    BitunixPrivateStream,
    WhitebitRest,  // futures and spot
    WhitebitStream,
    BitfinexRest,        // signed requests
    BitfinexPublicRest,  // instrument lists and tickers
    BitfinexPublicStream,
    BitfinexPrivateStream,
    KrakenSpotRest,  // private and public
    KrakenSpotStream,
    KrakenFuturesRest,  // the paths carry "/derivatives"
    KrakenFuturesStream,
    CdcRest,  // cdc_perp and cdc_spot
    CdcPublicStream,
    CdcPrivateStream,
    UpbitRest,
    UpbitStream,
    BithumbRest,
    BithumbStream,
    LbankRest,
    LbankStream,
    OrangexRest,
    OrangexStream,
    OurbitRest,
    OurbitStream,
    LighterRest,
    LighterStream,
    ApexRest,
    ApexQuoteStream,
    GrvtMarketData,
    GrvtAuth,
    GrvtTrading,
    GrvtMarketDataStream,
    WeexRest,
    WeexPublicStream,
    WeexPrivateStream,
    VornexWebApi,
    VornexWebOrigin,  // sent as "Origin" and "Referer", never requested
    VornexQuoteStream,
    KestrixMain,      // the maker's server, tried first
    KestrixFallback,  // tried when the main server does not answer
    IpEcho,           // answers {"ip": ...} to "?format=json"
};

struct EndpointRow {
    std::string_view role;  // stable English key, such as "binance_usdm.rest"
    std::string_view base;  // the production default
};

// The built-in row of a role, before any override. A value outside the enum gives an empty row.
// Code that signs the host name itself (HTX) builds its URL from this and leaves the redirect to
// rewrite_url, so the signed text stays the venue's.
EndpointRow endpoint_row(Endpoint e);

// The base of a role after the overrides.
std::string endpoint(Endpoint e);

// Every HTTP request and WebSocket URL goes through here just before it is sent: when the URL's
// scheme://host[:port] is an override key (scheme and host compared without case, a missing port
// read as the scheme's default), that prefix is replaced by the override's base. Anything else comes
// back unchanged.
std::string rewrite_url(std::string_view url);

// Reads endpoints.json: an object from bases to the bases to use instead. A missing file changes
// nothing and says nothing; a file that cannot be read or is malformed in any part is reported in one
// line on standard error and ignored whole. Each override in force is named on standard error, since
// it redirects signed traffic.
void load_endpoint_overrides(const std::filesystem::path& file);

// Installs `overrides` in place of the current ones after the same checks as the file; on an error
// nothing changes.
Result<void> set_endpoint_overrides(const std::map<std::string, std::string>& overrides);

void clear_endpoint_overrides();

}  // namespace dudovevo
