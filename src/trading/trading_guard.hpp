#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/connections.hpp"

namespace dudovevo {

// Whether the column's connection may trade now: none when it may, else the refusal text the caller
// puts after its own prefix. `has_client` says whether a connected client exists for that connection
// id; `web_session_live` whether the Vornex web session is live. Logs nothing.
std::optional<std::string> check_trading_allowed(std::span<const ConnectionProfile> connections,
                                                 std::uint32_t connection_id, bool has_client,
                                                 bool web_session_live);

}  // namespace dudovevo
