#include "trading/verify_keys_task.hpp"

#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/this_coro.hpp>
#include <utility>
#include <vector>

namespace dudovevo {

boost::asio::awaitable<void> verify_keys_task(ConnectionClient client, KeyCheck check,
                                              std::shared_ptr<LogBuffer> log,
                                              std::shared_ptr<ConnectionStatus> status,
                                              std::uint32_t connection_id) {
    const std::vector<std::string> lines = co_await check(std::move(client));
    // A check aborted by a disconnect ends with a transport error that says nothing about the keys.
    const auto cancelled = (co_await boost::asio::this_coro::cancellation_state).cancelled();
    if (cancelled != boost::asio::cancellation_type::none) co_return;
    for (const std::string& line : lines) log_connection_line(log, *status, connection_id, line);
}

}  // namespace dudovevo
