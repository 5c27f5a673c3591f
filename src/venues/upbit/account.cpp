/*
 * Describes the spot balance read as a signed GET request.
 */
#include "venues/upbit/account.hpp"

namespace dudovevo::upbit {

BalanceCall spot_balance_call() { return signed_balance("GET", "/v1/accounts", "", ""); }

}  // namespace dudovevo::upbit
