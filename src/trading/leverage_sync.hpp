#pragma once

#include <chrono>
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
    using Clock = std::chrono::steady_clock;
    // A value the venue refused goes out again only after this gap, so a refusal that lasts (a
    // leverage above the symbol's limit) is not sent and logged every frame.
    static constexpr std::chrono::seconds kRetryGap{3};

    // True when `leverage` is to be sent now: it differs from the accepted value (or none was
    // accepted), nothing is in flight for the key, and it is not a value refused less than kRetryGap
    // ago. The value is then in flight.
    bool begin(std::uint32_t connection_id, const std::string& symbol, std::uint32_t leverage,
               Clock::time_point now = Clock::now());
    // The send ended; an accepted value becomes the key's accepted one. Either way the key is free.
    void finish(std::uint32_t connection_id, const std::string& symbol, std::uint32_t leverage, bool accepted,
                Clock::time_point now = Clock::now());

    std::optional<std::uint32_t> accepted(std::uint32_t connection_id, const std::string& symbol) const;

  private:
    struct Entry {
        std::optional<std::uint32_t> accepted;
        bool in_flight = false;
        std::optional<std::uint32_t> refused;  // the value refused last, held back until retry_at
        Clock::time_point retry_at{};
    };
    mutable std::mutex mutex_;
    std::map<std::pair<std::uint32_t, std::string>, Entry> entries_;
};

}  // namespace dudovevo
