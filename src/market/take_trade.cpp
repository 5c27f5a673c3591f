/*
 * Passes a usable trade on to record_trade, stamped with the venue's time or else the receive
 * time.
 */
#include "market/take_trade.hpp"

#include <cmath>
#include <limits>

#include "market/book_updates.hpp"
#include "market/message_reading.hpp"

namespace dudovevo {

void take_trade(BookState& book, std::optional<std::int64_t> time_ms, std::int64_t now_ms, double price,
                double size, bool is_buy) {
    // NaN compares false with everything, so the two <= tests alone would let it through.
    if (!std::isfinite(price) || !std::isfinite(size) || price <= 0.0 || size <= 0.0) return;
    if (time_ms) {
        book.latency_ms = latency_between(now_ms, *time_ms);
        record_trade(book, *time_ms, price, size, is_buy);
    } else {
        record_trade(book, now_ms, price, size, is_buy);
    }
}

}  // namespace dudovevo
