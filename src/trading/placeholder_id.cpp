/*
 * Makes a provisional order id from a millisecond-stamped prefix and a shared counter; relaxed
 * ordering is enough because only uniqueness matters.
 */
#include "trading/placeholder_id.hpp"

#include <atomic>
#include <cstdint>

#include "account/placeholder_orders.hpp"
#include "core/clock.hpp"

namespace dudovevo {

std::string placeholder_order_id() {
    static std::atomic<std::uint64_t> next{0};
    const std::uint64_t n = next.fetch_add(1, std::memory_order_relaxed);
    return placeholder_order_id(now_ms()) + "-" + std::to_string(n);
}

}  // namespace dudovevo
