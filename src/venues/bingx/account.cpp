#include "venues/bingx/account.hpp"

#include "core/json.hpp"

namespace dudovevo::bingx {

namespace json = boost::json;

namespace {

bool hedge_mode(const json::value& payload) {
    return json_text(json_member(payload, "dualPositionMode")) == "true";
}

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/openApi/swap/v1/positionSide/dual", "", ""}, .hedge = hedge_mode};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/openApi/swap/v2/user/balance", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("GET", "/openApi/spot/v1/account/balance", "", ""); }

}  // namespace dudovevo::bingx
