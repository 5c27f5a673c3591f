#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>

#include "core/result.hpp"
#include "sessions/venue_client.hpp"
#include "trading/connection_client.hpp"

namespace dudovevo {

// The balance and fill reads the private-client probe runs, by client kind. Only whether a read
// worked and its error text are printed, so a read succeeds as soon as its venue answered.

// The quote-coin balance of a connection client: its futures or spot balance request by kind.
boost::asio::awaitable<Result<void>> probe_connection_balance(ConnectionClient client);

// The futures balance of a generic venue client.
boost::asio::awaitable<Result<void>> probe_futures_balance(std::shared_ptr<VenueClient> client);

// The own fills of a generic venue client since `start_ms`.
boost::asio::awaitable<Result<void>> probe_fills(std::shared_ptr<VenueClient> client, std::int64_t start_ms);

}  // namespace dudovevo
