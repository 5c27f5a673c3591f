#pragma once

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "trading/connection_client.hpp"

namespace dudovevo {

// The one text the key check of a freshly connected connection logs: whether the venue took the
// keys and, where the venue shows it, whether the account is one-way. Never fails; the connection
// stays connected whatever the text says. The client's caches are filled on the way.
boost::asio::awaitable<std::string> verify_connection_keys(ConnectionClient client);

// The line a contract list that did not load left on a generic futures client, for the log beside the
// check's own text; none for every other client and for a list that loaded.
std::optional<std::string> contract_specs_failure(const ConnectionClient& client);

// What a connect's key check logs, in order: the check's own text, then the line a contract list
// that did not load left on the client.
boost::asio::awaitable<std::vector<std::string>> connection_key_check(ConnectionClient client);

}  // namespace dudovevo
