#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "venues/binance/feed_config.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo {

// The exchangeInfo address of the row's venue: spot asks for SPOT permissions only, COIN-M lives
// under /dapi, the USDT futures venues under /fapi.
std::string binance_exchange_info_url(const BinanceFeedConfig& config);

// In `element`'s "filters", the first object whose "filterType" is the text `filter_type`; its member
// `member` when that is a text. Anything else gives the empty text.
std::string binance_filter_value(const boost::json::value& element, std::string_view filter_type,
                                 std::string_view member);

// The tradable rows of an exchangeInfo reply, in the reply's order. A body that is not JSON fails
// with the JSON reader's text; JSON without a "symbols" array (a venue's error object) with
// "exchangeInfo: no symbols".
Result<std::vector<VenueInstrument>> parse_binance_exchange_info(const BinanceFeedConfig& config,
                                                                 std::string_view body);

// One GET through the venue's own client (so its proxy applies), then the parse above. The HTTP
// status is not looked at: the body decides. Transport failures keep the HTTP layer's text.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_binance_exchange_info(
    BinanceFeedConfig config);

}  // namespace dudovevo
