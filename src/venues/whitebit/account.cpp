#include "venues/whitebit/account.hpp"

namespace dudovevo::whitebit {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"POST", "/api/v4/collateral-account/summary", "", ""},
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("POST", "/api/v4/collateral-account/summary", "", "");
}

BalanceCall spot_balance_call() { return signed_balance("POST", "/api/v4/trade-account/balance", "", ""); }

}  // namespace dudovevo::whitebit
