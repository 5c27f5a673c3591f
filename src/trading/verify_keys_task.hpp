#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "trading/connection_client.hpp"
#include "trading/connection_status.hpp"

namespace dudovevo {

// The venue's verdict on a client's keys and position mode, as the log lines to write in order.
using KeyCheck = std::function<boost::asio::awaitable<std::vector<std::string>>(ConnectionClient client)>;

// Awaits the check once and writes whatever it says to the log and, line by line, the connection's
// status; an aborted check writes nothing.
boost::asio::awaitable<void> verify_keys_task(ConnectionClient client, KeyCheck check,
                                              std::shared_ptr<LogBuffer> log,
                                              std::shared_ptr<ConnectionStatus> status,
                                              std::uint32_t connection_id);

}  // namespace dudovevo
