#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "account/refresh_flag.hpp"

namespace dudovevo {

// The kinds of connection client, as the refresh rounds tell them apart.
enum class RefreshKind : std::uint8_t { Binance, Bybit, Venue, Spot };

// One connected connection as the frame sees it.
struct RefreshCandidate {
    std::uint32_t connection_id = 0;
    RefreshKind kind = RefreshKind::Venue;
    bool enabled = false;          // its profile is switched on
    bool complete_stream = false;  // its private stream keeps the rows current by itself
};

// What the frame starts now: one refresh per listed connection, in the candidates' order, and
// whether the Vornex orders and positions are polled.
struct RefreshPlan {
    std::vector<std::uint32_t> connections;
    bool vornex_poll = false;

    bool operator==(const RefreshPlan&) const = default;
};

// The frame's refresh timers, with the clock passed in: the flag (through its 0.7 s gate) for the
// generic and spot clients, 3 s for spot clients and the venues whose stream leaves gaps, 30 s for
// every connected client (at once on the first frame), 1.5 s for Vornex, and one refresh of a
// connection that was just connected.
class RefreshSchedule {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFastRound{3000};
    static constexpr std::chrono::milliseconds kSlowRound{30000};
    static constexpr std::chrono::milliseconds kVornexRound{1500};

    // A refresh of the connection at the next frame.
    void ask(std::uint32_t connection_id);

    // Once per frame: `flag_taken` is this frame's take of the refresh flag, `vornex_requested` the
    // window's own Vornex request; `connected` lists the connected clients.
    RefreshPlan next(Clock::time_point now, bool flag_taken, bool vornex_requested,
                     std::span<const RefreshCandidate> connected);

  private:
    FlagRefreshGate gate_;
    std::optional<Clock::time_point> fast_at_;
    std::optional<Clock::time_point> slow_at_;
    std::optional<Clock::time_point> vornex_at_;
    std::set<std::uint32_t> asked_;
};

}  // namespace dudovevo
