#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace dudovevo {

// Tells a stale event from the news when two sockets of one account deliver the same events: each
// subject (an order id, a position's symbol) remembers the newest (event time, stage) it was given,
// and an event below that is refused. Equal ones pass: applying an event twice gives what once
// gives. Events without a time (0) always pass.
class StreamEventOrder {
  public:
    // Subjects beyond this many are forgotten oldest first: a late copy arrives within seconds.
    static constexpr std::size_t kMaxSubjects = 4096;

    // `stage` orders the events of one moment (an order's fill after its acceptance).
    bool admit(std::string_view subject, std::int64_t event_ms, int stage = 0);

  private:
    struct Mark {
        std::int64_t event_ms = 0;
        int stage = 0;
    };
    void forget_oldest();

    std::map<std::string, Mark, std::less<>> marks_;
};

}  // namespace dudovevo
