#pragma once

#include "venues/key_check.hpp"

namespace dudovevo::xt {

// The key check of the futures venue.
KeyCheckArm key_check_arm();
// The request of the futures balance read.
BalanceCall futures_balance_call();
// The request of the spot balance read.
BalanceCall spot_balance_call();

}  // namespace dudovevo::xt
