#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <string>

#include "core/result.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The symbol's leverage on a generic futures client; the venues that keep no leverage of their own
// succeed without a request.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);

}  // namespace dudovevo
