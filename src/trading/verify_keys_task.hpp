#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/log.hpp"
#include "trading/connection_client.hpp"
#include "trading/connection_status.hpp"

namespace dudovevo {

// The venue's verdict on a client's keys and position mode, as one log line.
using KeyCheck = std::function<boost::asio::awaitable<std::string>(ConnectionClient client)>;

// Awaits the check once and writes whatever it says to the log and the connection's status; an
// aborted check writes nothing.
boost::asio::awaitable<void> verify_keys_task(ConnectionClient client, KeyCheck check,
                                              std::shared_ptr<LogBuffer> log,
                                              std::shared_ptr<ConnectionStatus> status,
                                              std::uint32_t connection_id);

}  // namespace dudovevo
