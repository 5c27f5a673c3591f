#include "venues/phemex/account.hpp"

namespace dudovevo::phemex {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/g-accounts/accountPositions", "currency=USDT", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/g-accounts/accountPositions", "currency=USDT", "");
}

}  // namespace dudovevo::phemex
