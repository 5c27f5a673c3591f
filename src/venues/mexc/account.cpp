#include "venues/mexc/account.hpp"

#include "core/json.hpp"

namespace dudovevo::mexc {

namespace json = boost::json;

namespace {

bool hedge_mode(const json::value& payload) { return json_number(payload) == 1.0; }

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/private/position/position_mode", "", ""},
                       .hedge = hedge_mode,
                       .success = kKeysAcceptedRefresh};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v1/private/account/asset/USDT", "", "");
}

}  // namespace dudovevo::mexc
