#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"
#include "ladder/ladder_column.hpp"

namespace dudovevo {

struct OrderQuantity {
    std::string quantity;  // with exactly the decimals of the quantity step
    double notional = 0.0;
};

// The column's typed size as the quantity to send at `price`, rounded to the step; a refusal is the
// error's text ("введи число", "размер должен быть > 0", "ждём цену", below one step, below the
// venue's minimum), checked in that order.
Result<OrderQuantity> order_quantity(const LadderColumn& column, std::string_view qty_step_text, double price,
                                     double min_qty);

}  // namespace dudovevo
