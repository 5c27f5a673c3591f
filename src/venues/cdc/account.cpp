#include "venues/cdc/account.hpp"

namespace dudovevo::cdc {

KeyCheckArm key_check_arm() {
    KeyCheckArm arm;
    arm.call = SignedCall{"POST", "private/user-balance", "", ""};
    arm.success = kKeysAcceptedRefresh;
    return arm;
}

BalanceCall futures_balance_call() { return signed_balance("POST", "private/user-balance", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("POST", "private/user-balance", "", ""); }

}  // namespace dudovevo::cdc
