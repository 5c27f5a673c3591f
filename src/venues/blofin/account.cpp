#include "venues/blofin/account.hpp"

#include "core/json.hpp"

namespace dudovevo::blofin {

namespace json = boost::json;

namespace {

bool text_is(const json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->as_string() == text;
}

bool hedge_mode(const json::value& payload) {
    return text_is(json_member(payload, "positionMode"), "long_short_mode");
}

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{.call = {"GET", "/api/v1/account/position-mode", "", ""}, .hedge = hedge_mode};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/api/v1/account/balance", "", ""); }

}  // namespace dudovevo::blofin
