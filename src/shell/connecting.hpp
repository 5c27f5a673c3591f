#pragma once

#include <cstdint>
#include <string_view>

#include "core/connections.hpp"
#include "core/result.hpp"

namespace dudovevo {

struct DudovevoApp;

// From here on a connect checks the keys at the venue and logs what it said, and starts the
// connection's private stream.
void check_keys_on_connect(DudovevoApp& app);

// Connects the connection with the given key and secret and the pass phrase held for it, as its
// profile and the Shabbat flag allow; refusals are logged.
void connect_connection(DudovevoApp& app, std::uint32_t connection_id, std::string_view api_key,
                        std::string_view api_secret);

// The client dropped, its private stream aborted.
void disconnect_connection(DudovevoApp& app, std::uint32_t connection_id);

// At window start: every switched-on connection of a trading venue whose keys were read.
void connect_saved_connections(DudovevoApp& app);

// A switch the frame saw: on connects when a key is held and no client is there yet (the end of
// Shabbat included); off disconnects (the start of Shabbat included).
void follow_connection_switch(DudovevoApp& app, std::uint32_t connection_id, bool enabled);

// The settings window's connect request: connects with the held keys, or with none, which is refused.
void request_connect(DudovevoApp& app, std::uint32_t connection_id);

// New keys for the connection; a switched-on connection connects with them.
Result<void> save_keys_and_connect(DudovevoApp& app, std::uint32_t connection_id, Credentials keys);

// After a proxy change of the venue: its connected connections connect again through the new route;
// one whose keys are no longer held is disconnected rather than left on the old route.
void reconnect_venue_connections(DudovevoApp& app, std::string_view venue_id);

}  // namespace dudovevo
