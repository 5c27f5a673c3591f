#pragma once

#include <cstdint>
#include <string>

#include "sessions/venue_client.hpp"

namespace dudovevo::signing::detail {

// The two things the login and token schemes read besides their inputs. Tests put fixed sources
// here; everything else leaves them alone.
using WallClockMs = std::int64_t (*)();
using OrderIdSource = std::string (*)(VenueClient&);

// Local milliseconds used for the expiry of login sessions (default now_ms).
extern WallClockMs session_clock;
// The LBank echo text and the UpBit/Bithumb token nonce (default next_client_order_id).
extern OrderIdSource order_id_source;

}  // namespace dudovevo::signing::detail
