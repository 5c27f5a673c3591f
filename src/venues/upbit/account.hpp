#pragma once

#include "venues/key_check.hpp"

namespace dudovevo::upbit {

// The request of the spot balance read.
BalanceCall spot_balance_call();

}  // namespace dudovevo::upbit
