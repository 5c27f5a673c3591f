#pragma once

#include <boost/json/value.hpp>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "market/spot_rows.hpp"
#include "venues/key_check.hpp"

namespace dudovevo {

// The one request of a spot fill read of `symbol` (road None: the venue gives no fills); a venue
// without a read of its own takes BingX's. The symbol is escaped where it enters a query or a path.
BalanceCall spot_fill_call(VenueId venue, std::string_view symbol, std::string_view wallet);

// The fills of that request's payload in reply order; "unexpected reply" when the payload is not of
// the arm's shape. `wanted` is the Kraken pair code or the
// Hyperliquid coin that the rows must name.
Result<std::vector<SpotFill>> spot_fill_rows(VenueId venue, const boost::json::value& payload,
                                             std::string_view symbol, std::string_view wanted);

}  // namespace dudovevo
