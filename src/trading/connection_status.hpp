#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/log.hpp"

namespace dudovevo {

// The last line each connection's connecting or key check wrote, shown under its settings row.
// Shared with the key-check tasks, so it has its own mutex.
class ConnectionStatus {
  public:
    void set(std::uint32_t connection_id, std::string text);
    std::optional<std::string> get(std::uint32_t connection_id) const;
    void erase(std::uint32_t connection_id);

  private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, std::string> lines_;
};

// One line of a connection's connecting: to the log and, verbatim, to its status.
void log_connection_line(const std::shared_ptr<LogBuffer>& log, ConnectionStatus& status,
                         std::uint32_t connection_id, const std::string& text);

}  // namespace dudovevo
