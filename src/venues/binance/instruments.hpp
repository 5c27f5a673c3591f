#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo::binance {

// The three dialects of the exchangeInfo list; AsterDex speaks the USDT futures one.
enum class InstrumentMarket : std::uint8_t { UsdtFutures, Spot, CoinMargined };

// The exchangeInfo address on a REST base: spot asks for SPOT permissions only, COIN-M lives under
// /dapi, the USDT futures venues under /fapi.
std::string exchange_info_url(const std::string& rest_base, InstrumentMarket market);

// In `element`'s "filters", the first object whose "filterType" is the text `filter_type`; its member
// `member` when that is a text. Anything else gives the empty text.
std::string filter_value(const boost::json::value& element, std::string_view filter_type,
                         std::string_view member);

// The tradable rows of an exchangeInfo reply, in the reply's order. A body that is not JSON fails
// with the JSON reader's text; JSON without a "symbols" array (a venue's error object) with
// "exchangeInfo: no symbols".
Result<std::vector<VenueInstrument>> parse_exchange_info(InstrumentMarket market, std::string_view body);

// One GET on the venue's REST base through the venue's own client (so its proxy applies), then the
// parse above. The HTTP status is not looked at: the body decides. Transport failures keep the HTTP
// layer's text.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_exchange_info(VenueId venue,
                                                                                InstrumentMarket market);

}  // namespace dudovevo::binance
