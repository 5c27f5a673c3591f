#include "venues/bitunix/account.hpp"

#include "core/json.hpp"

namespace dudovevo::bitunix {

namespace json = boost::json;

namespace {

bool names_hedge(const json::value& v) {
    return json_text(json_member(v, "positionMode")).find("HEDGE") != std::string::npos;
}

bool hedge_mode(const json::value& payload) {
    return names_hedge(payload) ||
           (payload.is_array() && !payload.as_array().empty() && names_hedge(payload.as_array().front()));
}

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/futures/account", "marginCoin=USDT", ""},
                       .hedge = hedge_mode};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v1/futures/account", "marginCoin=USDT", "");
}

}  // namespace dudovevo::bitunix
