#pragma once

#include <boost/asio/awaitable.hpp>

#include "sessions/venue_client.hpp"

namespace dudovevo {

// Moves the client's server-time offset to the venue's clock, measured once against the venue's
// public time endpoint; the venues that keep the local clock send nothing. Never fails: a request or
// a reply that is no use leaves the offset as it was.
boost::asio::awaitable<void> sync_venue_server_time(VenueClient& client);

}  // namespace dudovevo
