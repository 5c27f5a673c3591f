#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/endpoints.hpp"
#include "venues/hl_spot_meta.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// A venue whose list is one request: where it goes and how its reply becomes rows.
struct GenericList {
    std::string_view venue_id;
    Endpoint base;
    std::string_view path;       // path and query after the base
    std::string_view post_body;  // compact JSON sent as a POST; empty for a GET
    // The kept rows in reading order, not yet sorted.
    std::vector<VenueInstrument> (*read)(const boost::json::value& reply);
};

// The one-request lists of the futures and of the spot venues; nullptr for any other id.
const GenericList* find_futures_list(std::string_view venue_id);
const GenericList* find_spot_list(std::string_view venue_id);

// Bitfinex asks its pair configuration and then every ticker for the last prices.
inline constexpr std::string_view kBitfinexPerpConfPath = "/v2/conf/pub:info:pair:futures";
inline constexpr std::string_view kBitfinexSpotConfPath = "/v2/conf/pub:info:pair";
inline constexpr std::string_view kBitfinexTickersPath = "/v2/tickers?symbols=ALL";
std::vector<VenueInstrument> bitfinex_perp_rows(const boost::json::value& conf,
                                                const boost::json::value& tickers);
std::vector<VenueInstrument> bitfinex_spot_rows(const boost::json::value& conf,
                                                const boost::json::value& tickers);

// UpBit asks its market list, then the tickers of its KRW markets.
inline constexpr std::string_view kUpbitMarketsPath = "/v1/market/all";
// "/v1/ticker?markets=" and the KRW markets of the list joined with ",", as they are; a market
// holding anything but letters, digits, "-", "_" and "." is left out.
std::string upbit_tickers_path(const boost::json::value& markets);
std::vector<VenueInstrument> upbit_rows(const boost::json::value& tickers);

// The KRW price step of a last price: a finer step for a cheaper coin.
double krw_price_step(double price);

std::vector<VenueInstrument> hl_spot_rows(const std::vector<HlSpotPair>& pairs);

}  // namespace dudovevo
