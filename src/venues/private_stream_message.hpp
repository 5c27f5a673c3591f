#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/venue_id.hpp"

namespace dudovevo {

// What one received text of a venue's private stream asks for: a reply to send (heartbeats), the
// venue's error texts to log, and whether it reports a change of the account's orders or positions.
struct PrivateMessageReading {
    std::optional<std::string> reply;
    std::vector<std::string> errors;
    bool account_event = false;
};

// Never fails: a text that is not JSON, or of a shape no rule names, reads as nothing.
PrivateMessageReading read_private_message(VenueId venue, std::string_view text);

}  // namespace dudovevo
