#pragma once

#include <cstdint>
#include <optional>

#include "market/book_state.hpp"

namespace dudovevo {

// The end of every trade arm. A trade whose price or size is not a positive finite number is no trade:
// it neither moves the latency nor reaches the book. `time_ms` is the venue's stamp; without one the
// trade takes the receive time and the latency stays as it was.
void take_trade(BookState& book, std::optional<std::int64_t> time_ms, std::int64_t now_ms, double price,
                double size, bool is_buy);

}  // namespace dudovevo
