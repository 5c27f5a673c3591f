#include "venues/phemex/account.hpp"

namespace dudovevo::phemex {

KeyCheckArm key_check_arm() {
    KeyCheckArm arm;
    arm.call = SignedCall{"GET", "/g-accounts/accountPositions", "currency=USDT", ""};
    arm.success = kKeysAcceptedRefresh;
    return arm;
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/g-accounts/accountPositions", "currency=USDT", "");
}

}  // namespace dudovevo::phemex
