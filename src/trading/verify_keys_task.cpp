#include "trading/verify_keys_task.hpp"

#include <utility>

namespace dudovevo {

boost::asio::awaitable<void> verify_keys_task(ConnectionClient client, KeyCheck check,
                                              std::shared_ptr<LogBuffer> log,
                                              std::shared_ptr<ConnectionStatus> status,
                                              std::uint32_t connection_id) {
    const std::string text = co_await check(std::move(client));
    log_connection_line(log, *status, connection_id, text);
}

}  // namespace dudovevo
