#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/result.hpp"
#include "transport/http_client.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::orangex {

// The login's token from the session's cache, or made anew and cached.
boost::asio::awaitable<Result<std::string>> login(VenueSession& session);

// Whether a reply to a request signed with a cached login says the venue no longer accepts it.
bool login_refused(const HttpResponse& reply);

}  // namespace dudovevo::orangex
