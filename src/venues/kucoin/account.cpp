#include "venues/kucoin/account.hpp"

namespace dudovevo::kucoin {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/account-overview", "currency=USDT", ""}};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v1/account-overview", "currency=USDT", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/api/v1/accounts", "type=trade", ""); }

}  // namespace dudovevo::kucoin
