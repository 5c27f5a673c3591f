#include "venues/kucoin/account.hpp"

namespace dudovevo::kucoin {

KeyCheckArm key_check_arm() {
    KeyCheckArm arm;
    arm.call = SignedCall{"GET", "/api/v1/account-overview", "currency=USDT", ""};
    return arm;
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v1/account-overview", "currency=USDT", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/api/v1/accounts", "type=trade", ""); }

}  // namespace dudovevo::kucoin
