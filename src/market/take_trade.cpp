#include <cmath>
#include <limits>

#include "market/book_updates.hpp"
#include "market/market_arms.hpp"

namespace dudovevo::market_arms {

void take_trade(BookState& book, std::optional<std::int64_t> time_ms, std::int64_t now_ms, double price,
                double size, bool is_buy) {
    if (!std::isfinite(price) || !std::isfinite(size) || price <= 0.0 || size <= 0.0) return;
    if (time_ms) {
        // A stamp read from a huge or negative number saturates rather than overflowing the difference.
        std::int64_t latency = 0;
        if (__builtin_sub_overflow(now_ms, *time_ms, &latency)) {
            latency = *time_ms < 0 ? std::numeric_limits<std::int64_t>::max()
                                   : std::numeric_limits<std::int64_t>::min();
        }
        book.latency_ms = latency;
        record_trade(book, *time_ms, price, size, is_buy);
    } else {
        record_trade(book, now_ms, price, size, is_buy);
    }
}

}  // namespace dudovevo::market_arms
