#include "venues/bitget/account.hpp"

#include "core/json.hpp"

namespace dudovevo::bitget {

namespace json = boost::json;

namespace {

bool text_is(const json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->as_string() == text;
}

bool hedge_mode(const json::value& payload) { return text_is(json_member(payload, "posMode"), "hedge_mode"); }

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v2/mix/account/account",
                                "symbol=BTCUSDT&productType=USDT-FUTURES&marginCoin=USDT", ""},
                       .hedge = hedge_mode};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v2/mix/account/accounts", "productType=USDT-FUTURES", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/api/v2/spot/account/assets", "", ""); }

}  // namespace dudovevo::bitget
