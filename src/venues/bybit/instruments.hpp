#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "venues/venue_instrument.hpp"

namespace dudovevo::bybit {

// The v5 instrument list of one category ("linear", "spot") on the Bybit REST base.
std::string instruments_url(std::string_view category);

// The row for one element of "result"."list", or none when it is not a USDT market that trades (for
// any category but "spot", also a linear perpetual). Members count only when they are JSON texts.
std::optional<VenueInstrument> parse_instrument(const boost::json::value& element, std::string_view category);

// The rows of an instruments-info reply, in the reply's order. A body that is not JSON fails with
// the JSON reader's text; one without a "result"."list" array with "instruments-info: no list".
Result<std::vector<VenueInstrument>> parse_instruments(std::string_view body, std::string_view category);

// One GET through the client of the spot venue for "spot" and of the linear one otherwise, so that venue's
// proxy applies. Only the first page is read; the HTTP status is not looked at, the body decides.
boost::asio::awaitable<Result<std::vector<VenueInstrument>>> load_instruments(std::string category);

}  // namespace dudovevo::bybit
