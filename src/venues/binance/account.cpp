#include "venues/binance/account.hpp"

#include "core/json.hpp"

namespace dudovevo::binance {

namespace json = boost::json;

namespace {

constexpr std::string_view kCoinmAccepted =
    "ключи приняты (ордера и позиции обновляются раз в 3 с; размер — целые контракты: BTC по $100, "
    "остальные по $10)";

bool dual_side(const json::value& payload) {
    const json::value* dual = json_member(payload, "dualSidePosition");
    return dual != nullptr && dual->is_bool() && dual->as_bool();
}

}  // namespace

std::string position_mode_text(std::string_view label, std::string_view body) {
    auto parsed = parse_json(body);
    if (!parsed) return keys_refused_text(label, parsed.error().text);
    if (!parsed->is_object()) return keys_refused_text(label, not_object_error(*parsed));
    if (dual_side(*parsed)) {
        return labelled(label,
                        "включён хедж-режим — переключи на односторонний (настройки фьючерсов → режим "
                        "позиции), иначе ордера будут отклонены");
    }
    return labelled(label, "ключи приняты, режим позиций односторонний");
}

KeyCheckArm coinm_key_check_arm() {
    KeyCheckArm arm;
    arm.call = SignedCall{"GET", "/dapi/v1/positionSide/dual", "", ""};
    arm.hedge = dual_side;
    arm.success = kCoinmAccepted;
    arm.needs_object = true;
    return arm;
}

BalanceCall coinm_futures_balance_call() { return signed_balance("GET", "/dapi/v1/account"); }

}  // namespace dudovevo::binance
