#include <cmath>

#include "market/book_state.hpp"
#include "market/message_reading.hpp"

namespace dudovevo {

std::int64_t price_key(double price) {
    // The product is rounded to a double first, then to an integer, halves away from zero; every
    // place that turns a price into a key must go through here so the keys meet exactly.
    return saturating_i64(std::round(price * 1e8));
}

}  // namespace dudovevo
