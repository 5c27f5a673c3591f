#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trading/vornex_order_tasks.hpp"

namespace dudovevo {

// Digits after the first "." of a step text up to the next "." or the end, trailing zeros not
// counted: "0.0010" gives 3, "1" gives 0.
unsigned step_text_decimals(std::string_view step_text);

// The step text read as a number when it is above 0, else 1.
double step_of_text(std::string_view step_text);

// The legs of a web-session order. `opposite_close_size` is the close size of the position on the
// other side in one-way mode (none when the mode is off or there is no such position): a closing
// leg of up to that size comes first, the rest of the quantity after it when at least a step remains.
std::vector<OrderLeg> vornex_order_legs(std::string_view side, bool is_buy, const std::string& quantity_text,
                                        std::string_view step_text,
                                        std::optional<double> opposite_close_size);

}  // namespace dudovevo
