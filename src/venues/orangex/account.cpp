#include "venues/orangex/account.hpp"

namespace dudovevo::orangex {

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.road = KeyCheckRoad::FuturesBalance, .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("POST", "/private/get_assets_info", "", R"({"asset_type":["PERPETUAL"]})");
}

}  // namespace dudovevo::orangex
