#include "venues/cdc/account.hpp"

namespace dudovevo::cdc {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"POST", "private/user-balance", "", ""}, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("POST", "private/user-balance", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("POST", "private/user-balance", "", ""); }

}  // namespace dudovevo::cdc
