/*
 * Turns a connection's profile and two liveness flags into either permission to trade or the first
 * refusal that applies, tried in the order unknown id, view-only profile, missing client or
 * session, unsupported venue.
 */
#include "trading/trading_guard.hpp"

#include <algorithm>

#include "core/venue_id.hpp"
#include "venues/venue_registry.hpp"

namespace dudovevo {

std::optional<std::string> check_trading_allowed(std::span<const ConnectionProfile> connections,
                                                 std::uint32_t connection_id, bool has_client,
                                                 bool web_session_live) {
    const auto profile = std::ranges::find(connections, connection_id, &ConnectionProfile::id);
    if (profile == connections.end()) return "нет подключения";
    if (profile->view_only) return "\"" + profile->name + "\" только просмотр";
    // For a venue with registry trading has_client alone decides; web_session_live matters only to
    // a Vornex profile that gets past this branch.
    if (venue_has_trading(profile->exchange)) {
        if (has_client) return std::nullopt;
        return "нет API-ключей: Настройки → Подключения";
    }
    if (profile->exchange == stored_id(VenueId::Vornex)) {
        if (web_session_live) return std::nullopt;
        return "нет сессии: Настройки → Подключения";
    }
    return "торговля через " + profile->name + "! ещё не подключена";
}

}  // namespace dudovevo
