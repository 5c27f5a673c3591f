#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace dudovevo {

// The leverage each (connection, symbol) had accepted by the venue last, and the value in flight.
// Shared by the frame, which starts the sends, and the leverage tasks, which report back.
class LeverageSync {
  public:
    // True when `leverage` is to be sent now: it differs from the accepted value (or none was
    // accepted) and nothing is in flight for the key. The value is then in flight.
    bool begin(std::uint32_t connection_id, const std::string& symbol, std::uint32_t leverage);
    // The send ended; an accepted value becomes the key's accepted one. Either way the key is free.
    void finish(std::uint32_t connection_id, const std::string& symbol, std::uint32_t leverage,
                bool accepted);

    std::optional<std::uint32_t> accepted(std::uint32_t connection_id, const std::string& symbol) const;

  private:
    struct Entry {
        std::optional<std::uint32_t> accepted;
        bool in_flight = false;
    };
    mutable std::mutex mutex_;
    std::map<std::pair<std::uint32_t, std::string>, Entry> entries_;
};

}  // namespace dudovevo
