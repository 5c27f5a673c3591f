#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/connections.hpp"
#include "core/result.hpp"

namespace dudovevo {

struct DudovevoApp;

// The add form of the connections section. The exchange is picked from exchange_groups(): the two
// indices are the picker's own state, `exchange` the venue id of the chosen market.
struct ConnectionDraft {
    int group_index = 0;
    int market_index = 0;
    std::string exchange;
    std::string name;  // empty: the venue's title
    Credentials keys;
    bool view_only = false;
    bool save_keys = true;
    bool autoconnect = false;
    std::array<std::uint8_t, 3> color{90, 160, 255};
    std::optional<std::uint32_t> proxy;
    bool proxy_on = false;
};

// The indices of the exchange groups whose name, lower-cased, contains the lower-cased query (ASCII
// letters only are folded), in picker order; every group for an empty query.
std::vector<int> matching_exchange_groups(std::string_view query);

// Points the draft at market `market_index` of exchange group `group_index`; false (draft unchanged)
// when there is no such market or it is not available yet.
bool pick_exchange_market(ConnectionDraft& draft, int group_index, int market_index);

// Appends the connection with the next free id (one above the largest) and returns that id. Fails
// for a venue id the registry does not know. A venue without trading makes it view-only. The keys go
// to the credentials map and, when it saves its keys, to the secret store; a failed store is logged
// and the connection kept. A new connection starts switched off.
Result<std::uint32_t> add_connection(DudovevoApp& app, const ConnectionDraft& draft);

// Applies an edited copy of one listed connection (same id): name, colour, view-only, auto-connect,
// proxy choice, proxy on, save-keys and switched on. The venue stays. A venue without trading stays
// view-only; switching on during Shabbat is refused with a log line. Turning save-keys off deletes the
// stored items (the keys stay in memory for this run); turning it on stores the held keys. Fails when
// no connection has that id.
Result<void> update_connection(DudovevoApp& app, const ConnectionProfile& changed);

// Replaces the connection's keys in the credentials map and, when it saves its keys, in the secret
// store (empty key and secret delete the stored items). Never written to any file or log.
Result<void> set_connection_keys(DudovevoApp& app, std::uint32_t connection_id, Credentials keys);

// Removes the connection, its keys in memory and its stored items.
void delete_connection(DudovevoApp& app, std::uint32_t connection_id);

// The listed connection with that id, or nullptr.
const ConnectionProfile* find_connection(const DudovevoApp& app, std::uint32_t connection_id);

}  // namespace dudovevo
