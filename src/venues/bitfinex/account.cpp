#include "venues/bitfinex/account.hpp"

namespace dudovevo::bitfinex {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::FuturesBalance, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() { return signed_balance("POST", "/v2/auth/r/wallets", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("POST", "/v2/auth/r/wallets", "", ""); }

}  // namespace dudovevo::bitfinex
