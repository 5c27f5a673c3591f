#include "venues/weex/account.hpp"

namespace dudovevo::weex {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::FuturesBalance, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/capi/v3/account/balance", "", ""); }

}  // namespace dudovevo::weex
