#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "trading/connection_client.hpp"

namespace dudovevo {

// The one text the key check of a freshly connected connection logs: whether the venue took the
// keys and, where the venue shows it, whether the account is one-way. Never fails; the connection
// stays connected whatever the text says. The client's caches are filled on the way.
boost::asio::awaitable<std::string> verify_connection_keys(ConnectionClient client);

}  // namespace dudovevo
