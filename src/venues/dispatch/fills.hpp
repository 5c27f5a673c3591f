#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>

#include "core/result.hpp"
#include "market/fill_row.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The own fills since `start_ms` of a futures connection of the generic client, in the venue's order
// (pages and windows as read), fills before `start_ms` left out.
boost::asio::awaitable<Result<FillList>> venue_fills(VenueSession& session, std::int64_t start_ms);

}  // namespace dudovevo
