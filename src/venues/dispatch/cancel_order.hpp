#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/result.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo
