/*
 * Describes the signed POST that asks for LBank's spot balances.
 */
#include "venues/lbank/account.hpp"

namespace dudovevo::lbank {

BalanceCall spot_balance_call() {
    return signed_balance("POST", "/v2/supplement/user_info_account.do", "", "");
}

}  // namespace dudovevo::lbank
