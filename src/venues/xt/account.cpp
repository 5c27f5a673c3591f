#include "venues/xt/account.hpp"

namespace dudovevo::xt {

KeyCheckArm key_check_arm() {
    KeyCheckArm arm;
    arm.call = SignedCall{"GET", "/future/user/v1/balance/detail", "coin=usdt", ""};
    arm.success = kKeysAcceptedRefresh;
    return arm;
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/future/user/v1/balance/detail", "coin=usdt", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/v4/balances", "", ""); }

}  // namespace dudovevo::xt
