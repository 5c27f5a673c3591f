#pragma once

#include <string>

namespace dudovevo {

// The id a placed order carries until the venue answers: "pending-{ms}-{n}", the wall-clock time in
// milliseconds and a process-wide count, so two placements in one millisecond never share a row id.
// Safe from any thread.
std::string placeholder_order_id();

}  // namespace dudovevo
