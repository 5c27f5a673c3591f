/*
 * Keeps the latest status line of each connection in a map whose every access holds the same
 * mutex.
 */
#include "trading/connection_status.hpp"

#include <utility>

namespace dudovevo {

void ConnectionStatus::set(std::uint32_t connection_id, std::string text) {
    const std::lock_guard lock(mutex_);
    lines_[connection_id] = std::move(text);
}

// Returns a copy made under the lock, since a reference could be overwritten by another thread's
// set once the mutex is released.
std::optional<std::string> ConnectionStatus::get(std::uint32_t connection_id) const {
    const std::lock_guard lock(mutex_);
    const auto it = lines_.find(connection_id);
    if (it == lines_.end()) return std::nullopt;
    return it->second;
}

void ConnectionStatus::erase(std::uint32_t connection_id) {
    const std::lock_guard lock(mutex_);
    lines_.erase(connection_id);
}

void log_connection_line(const std::shared_ptr<LogBuffer>& log, ConnectionStatus& status,
                         std::uint32_t connection_id, const std::string& text) {
    append_log_line(log, text);
    status.set(connection_id, text);
}

}  // namespace dudovevo
