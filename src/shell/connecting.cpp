/*
 * Turns window events (start-up, a flipped switch, new keys, a proxy change) into connects and
 * disconnects on app.trading. Every connect ends in the app-level connect_connection, which adds
 * the profile, the held pass phrase and the Shabbat flag to the key and secret, then calls the
 * overload that takes the trading state. Keys come from app.credentials, and a connection counts
 * as connected while app.trading.connection_clients has its id.
 */
#include "shell/connecting.hpp"

#include <string>
#include <utility>
#include <vector>

#include "shell/connection_edits.hpp"
#include "shell/dudovevo_app.hpp"
#include "trading/connect_connection.hpp"
#include "trading/default_private_streams.hpp"
#include "trading/verify_connection_keys.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

// The pointer leads into app.credentials, so it dangles once that entry is erased or the map is
// replaced.
const Credentials* held_keys(const DudovevoApp& app, std::uint32_t connection_id) {
    const auto it = app.credentials.find(connection_id);
    return it == app.credentials.end() ? nullptr : &it->second;
}

bool connected(const DudovevoApp& app, std::uint32_t connection_id) {
    return app.trading.connection_clients.contains(connection_id);
}

// Without an entry or with an empty API key it returns silently, so flipping a switch logs no
// refusal for missing keys.
void connect_with_held_keys(DudovevoApp& app, std::uint32_t connection_id) {
    const Credentials* keys = held_keys(app, connection_id);
    if (keys == nullptr || keys->api_key.empty()) return;
    connect_connection(app, connection_id, keys->api_key, keys->api_secret);
}

}  // namespace

void check_keys_on_connect(DudovevoApp& app) {
    app.trading.starters = default_connect_starters(default_private_streams(), connection_key_check);
}

void connect_connection(DudovevoApp& app, std::uint32_t connection_id, std::string_view api_key,
                        std::string_view api_secret) {
    // Only the pass phrase is looked up here; the caller's key and secret are used even when they
    // differ from the held ones.
    const Credentials* keys = held_keys(app, connection_id);
    const ConnectRequest request{
        .connection_id = connection_id,
        .profile = find_connection(app, connection_id),
        .api_key = api_key,
        .api_secret = api_secret,
        .pass_phrase = keys != nullptr ? std::string_view(keys->pass_phrase) : std::string_view(),
        .shabbat_in_force = app.shabbat_in_force,
    };
    connect_connection(app.trading, request);
}

void disconnect_connection(DudovevoApp& app, std::uint32_t connection_id) {
    disconnect_connection(app.trading, connection_id);
}

// A view-only connection connects too: its rows are read through the client.
void connect_saved_connections(DudovevoApp& app) {
    for (const ConnectionProfile& c : app.connections) {
        if (!c.enabled || !venue_has_trading(c.exchange)) continue;
        if (const Credentials* keys = held_keys(app, c.id))
            connect_connection(app, c.id, keys->api_key, keys->api_secret);
    }
}

// Off is handled before any lookup, so it also works for an id that is no longer listed. On leaves
// an existing client alone.
void follow_connection_switch(DudovevoApp& app, std::uint32_t connection_id, bool enabled) {
    if (!enabled) return disconnect_connection(app, connection_id);
    const ConnectionProfile* c = find_connection(app, connection_id);
    if (c == nullptr || !venue_has_trading(c->exchange) || connected(app, connection_id)) return;
    connect_with_held_keys(app, connection_id);
}

void request_connect(DudovevoApp& app, std::uint32_t connection_id) {
    const Credentials* keys = held_keys(app, connection_id);
    // The copy owns the strings passed as views during the call; without an entry they are empty
    // and the request still goes on, to be refused there.
    const Credentials held = keys != nullptr ? *keys : Credentials{};
    connect_connection(app, connection_id, held.api_key, held.api_secret);
}

Result<void> save_keys_and_connect(DudovevoApp& app, std::uint32_t connection_id, Credentials keys) {
    // The keys must be in app.credentials first, because request_connect reads them from there. A
    // failed store does not stop the connect: the keys are held in memory by then, and the failure
    // is still returned.
    Result<void> saved = set_connection_keys(app, connection_id, std::move(keys));
    const ConnectionProfile* c = find_connection(app, connection_id);
    if (c != nullptr && c->enabled) request_connect(app, connection_id);
    return saved;
}

void reconnect_venue_connections(DudovevoApp& app, std::string_view venue_id) {
    // The ids are gathered before anything reconnects, since connecting and disconnecting change
    // the client map that connected() reads.
    std::vector<std::uint32_t> ids;
    for (const ConnectionProfile& c : app.connections) {
        if (c.exchange == venue_id && connected(app, c.id)) ids.push_back(c.id);
    }
    for (const std::uint32_t id : ids) {
        if (const Credentials* keys = held_keys(app, id)) {
            const Credentials copy = *keys;
            connect_connection(app, id, copy.api_key, copy.api_secret);
            continue;
        }
        // The label is read before the disconnect, while the client is still in the map; at()
        // throws for an absent id.
        const std::string label = client_label(app.trading.connection_clients.at(id));
        disconnect_connection(app, id);
        log_connection_line(app.log, *app.trading.status, id, label + ": ключей нет в памяти — отключено");
    }
}

}  // namespace dudovevo
