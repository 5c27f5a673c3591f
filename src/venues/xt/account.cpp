#include "venues/xt/account.hpp"

namespace dudovevo::xt {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/future/user/v1/balance/detail", "coin=usdt", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/future/user/v1/balance/detail", "coin=usdt", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/v4/balances", "", ""); }

}  // namespace dudovevo::xt
