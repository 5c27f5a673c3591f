#include "venues/gate/account.hpp"

#include "core/json.hpp"

namespace dudovevo::gate {

namespace json = boost::json;

namespace {

bool is_true(const json::value* v) { return v != nullptr && v->is_bool() && v->as_bool(); }

bool hedge_mode(const json::value& payload) { return is_true(json_member(payload, "in_dual_mode")); }

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{
        .call = {"GET", "/futures/usdt/accounts", "", ""}, .hedge = hedge_mode, .keeps_account_ref = true};
}

BalanceCall futures_balance_call() { return signed_balance("GET", "/futures/usdt/accounts", "", ""); }

BalanceCall spot_balance_call() { return signed_balance("GET", "/spot/accounts", "", ""); }

}  // namespace dudovevo::gate
