#include "venues/okx/account.hpp"

#include "core/json.hpp"

namespace dudovevo::okx {

namespace json = boost::json;

namespace {

bool text_is(const json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->as_string() == text;
}

bool hedge_mode(const json::value& payload) {
    return payload.is_array() && !payload.as_array().empty() &&
           text_is(json_member(payload.as_array().front(), "posMode"), "long_short_mode");
}

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{
        .call = {"GET", "/api/v5/account/config", "", ""}, .hedge = hedge_mode, .long_short_text = true};
}

BalanceCall futures_balance_call() {
    return signed_balance("GET", "/api/v5/account/balance", "ccy=USDT", "");
}

BalanceCall spot_balance_call() { return signed_balance("GET", "/api/v5/account/balance", "", ""); }

}  // namespace dudovevo::okx
