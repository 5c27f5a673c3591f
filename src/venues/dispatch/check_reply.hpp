#pragma once

#include <boost/json/value.hpp>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "transport/http_client.hpp"

namespace dudovevo {

// The venue's success rule and error text for a reply to its signed request; no echo. A venue
// without a rule of its own is never judged by another venue's.
Result<boost::json::value> check_reply(VenueId venue, const HttpResponse& reply);

}  // namespace dudovevo
