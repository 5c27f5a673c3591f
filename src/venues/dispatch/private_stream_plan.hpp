#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "venues/private_stream_plan.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The plan of one run of the venue's private stream: listen key or token first where the venue
// needs one. A venue without its own stream takes KuCoin's.
boost::asio::awaitable<Result<PrivateStreamPlan>> private_stream_plan(VenueSession& s);

// One keep-alive tick: the text to send, or nothing (COIN-M renews its listen key here instead, and
// ignores how that went).
boost::asio::awaitable<std::optional<std::string>> private_keep_alive(VenueSession& s);

// The domain a KuCoin stream endpoint must be on: that of the futures REST base, the whole host when
// the base is overridden or is an address.
std::string kucoin_stream_domain();

}  // namespace dudovevo
