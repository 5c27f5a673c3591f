#pragma once

#include <string_view>

namespace dudovevo {

// Venues whose connections trade through API keys and a private client. The Vornex venue trades
// through its web session instead, and the viewing-only venues not at all.
bool venue_has_trading(std::string_view venue_id);

// Venues whose keys need a third credential (a pass phrase; for grvt_perp the trading account id).
bool venue_needs_passphrase(std::string_view venue_id);

}  // namespace dudovevo
