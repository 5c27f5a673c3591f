#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "market/spot_rows.hpp"
#include "venues/spot_pair_caches.hpp"

namespace dudovevo {

// The balance rows of a spot balance payload (the request is spot_balance_call's), in reply order, or
// "unexpected reply" when the payload is not of the arm's shape; a venue without a read of its own takes
// BingX's.
Result<std::vector<SpotBalanceRow>> spot_balance_rows(VenueId venue, const boost::json::value& payload,
                                                      const std::vector<SpotPairRow>& kraken_pairs);

}  // namespace dudovevo
