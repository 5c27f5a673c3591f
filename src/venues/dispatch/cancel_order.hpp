#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/result.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

// The cancel of a generic spot client; some venues need its pair caches.
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, SpotPairCache& pairs,
                                                       std::string symbol, std::string order_id);

}  // namespace dudovevo
