#include "venues/htx/account.hpp"

#include <algorithm>

#include "core/json.hpp"

namespace dudovevo::htx {

namespace {

constexpr std::string_view kCrossOneWayAccepted =
    "ключи приняты (ордера и позиции обновляются раз в 3 с; нужен кросс-режим и одностороннее направление "
    "позиций)";

}  // namespace

KeyCheckArm key_check_arm() {
    return KeyCheckArm{
        .call = {"POST", "/linear-swap-api/v1/swap_cross_account_info", "", R"({"margin_account":"USDT"})"},
        .success = kCrossOneWayAccepted};
}

BalanceCall futures_balance_call() {
    return signed_balance("POST", "/linear-swap-api/v1/swap_cross_account_info", "",
                          R"({"margin_account":"USDT"})");
}

std::optional<std::string> spot_account_id(const boost::json::value& payload) {
    if (!payload.is_array()) return std::nullopt;
    for (const auto& account : payload.as_array()) {
        const auto* type = json_member(account, "type");
        if (type == nullptr || !type->is_string() || type->as_string() != "spot") continue;
        // The id goes into a request path: only the digits the venue's ids are made of.
        std::string id = json_text(json_member(account, "id"));
        const bool digits =
            !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits) return id;
    }
    return std::nullopt;
}

BalanceCall spot_balance_call(std::string_view account_id) {
    return signed_balance("GET", std::string(kAccountsPath) + "/" + std::string(account_id) + "/balance");
}

}  // namespace dudovevo::htx
