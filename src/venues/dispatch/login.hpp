#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "transport/http_client.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// How a venue that signs with a login gets one, and how its replies say the venue no longer takes it.
struct LoginRule {
    // The login's token, from the session's cache or made anew (and cached).
    boost::asio::awaitable<Result<std::string>> (*login)(VenueSession&);
    bool (*refused)(const HttpResponse&);
};

// None for the venues that sign every request by itself.
std::optional<LoginRule> login_rule(VenueId venue);

}  // namespace dudovevo
