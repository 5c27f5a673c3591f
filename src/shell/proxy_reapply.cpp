/*
 * Compares the proxy map built from the current settings with the one installed last, and
 * reconnects the venues whose entry differs. apply_proxy_changes drives the work; the other
 * functions compare maps, name the route for the log or restart one kind of connection.
 * `app.proxy_map` remembers what was installed, so it has to be updated together with the
 * registry, or the next comparison would start from a wrong state.
 */
#include "shell/proxy_reapply.hpp"

#include <algorithm>
#include <utility>

#include "core/venue_id.hpp"
#include "sessions/vornex_web_session.hpp"
#include "shell/column_feeds.hpp"
#include "shell/connecting.hpp"
#include "shell/dudovevo_app.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {
namespace {

// Returns a copy, so the result does not depend on the map staying alive.
std::optional<ProxyRecord> find_record(const ProxyMap& map, std::string_view id) {
    const auto it = map.find(id);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

bool same_map(const ProxyMap& a, const ProxyMap& b) {
    if (a.size() != b.size()) return false;
    // With equal sizes and unique keys, finding each entry of `b` in `a` is enough: no entry of
    // `a` can be left over.
    return std::all_of(b.begin(), b.end(), [&](const auto& entry) {
        const auto it = a.find(entry.first);
        return it != a.end() && it->second == entry.second;
    });
}

std::string venue_title(std::string_view id) {
    const VenueInfo* venue = find_venue(id);
    return venue != nullptr ? std::string(venue->title) : std::string(id);
}

// Only columns that have a feed are restarted; one with an empty symbol gets no new feed.
void restart_feeds(DudovevoApp& app, std::string_view id) {
    for (LadderColumn& column : app.columns) {
        if (column.venue_id != id || column.feed_task.empty()) continue;
        restart_column_feed(column);
        run_feed_request(column, app.runtime);
    }
}

// The field takes the new result even when it is null, but the access is installed only with a
// client in hand.
void renew_vornex_client(DudovevoApp& app) {
    app.vornex_client = new_vornex_web_client();
    if (app.vornex_client) install_vornex_web_access(app.vornex_client);
}

}  // namespace

bool proxy_changed(const ProxyMap& old_map, const ProxyMap& new_map, std::string_view venue_id) {
    const auto before = find_record(old_map, venue_id);
    const auto after = find_record(new_map, venue_id);
    if (!before && !after) return false;
    if (!before || !after) return true;
    return !(*before == *after);
}

std::vector<std::string> changed_proxy_ids(const ProxyMap& old_map, const ProxyMap& new_map) {
    std::vector<std::string> ids;
    // Both maps are walked because a removed id is only in the old one and an added id only in the
    // new one. An id in both with differing records is collected twice: old {a, b} and new {b, c}
    // with another b give a, b, b, c.
    for (const auto* map : {&old_map, &new_map}) {
        for (const auto& [id, record] : *map) {
            if (proxy_changed(old_map, new_map, id)) ids.push_back(id);
        }
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::string proxy_route_text(const std::optional<ProxyRecord>& proxy) {
    if (!proxy) return "напрямую";
    const char* kind = "HTTP";
    switch (proxy->kind) {
        case ProxyKind::Http: kind = "HTTP"; break;
        case ProxyKind::Socks5: kind = "SOCKS5"; break;
    }
    return "через " + proxy->name + " · " + kind + " " + proxy->host + ":" + std::to_string(proxy->port);
}

void apply_proxy_changes(DudovevoApp& app) {
    ProxyMap map = build_proxy_map(app.connections, app.proxies);
    if (same_map(app.proxy_map, map)) return;
    // Must be computed while `app.proxy_map` still holds the old map; the assignment below
    // overwrites it.
    const std::vector<std::string> changed = changed_proxy_ids(app.proxy_map, map);
    install_proxy_registry(map);
    app.proxy_map = std::move(map);

    for (const std::string& id : changed) {
        // Looks in `app.proxy_map` because `map` has been moved from. An id that was removed is
        // not found there and is logged as a direct route.
        log_line(app, venue_title(id) + ": соединения переподключаются " +
                          proxy_route_text(find_record(app.proxy_map, id)));
        restart_feeds(app, id);
        reconnect_venue_connections(app, id);
        if (id == stored_id(VenueId::Vornex)) renew_vornex_client(app);
    }
}

}  // namespace dudovevo
