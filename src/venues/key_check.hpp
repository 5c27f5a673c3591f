#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "venues/venue_instrument.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// Appended to the hedge texts of the generic futures check.
inline constexpr std::string_view kOneWayHint =
    "переключи на односторонний режим позиций в настройках фьючерсов биржи, иначе ордера будут отклонены";

// The tails that follow "{label}: " when a check passes.
inline constexpr std::string_view kKeysAccepted = "ключи приняты";
inline constexpr std::string_view kKeysAcceptedRefresh =
    "ключи приняты (ордера и позиции обновляются раз в 3 с)";
inline constexpr std::string_view kSpotKeysAccepted = "ключи приняты (ордера и баланс обновляются раз в 3 с)";

// One request of the signed road as the venue's signer takes it: no "?" before the query.
struct SignedCall {
    std::string method;
    std::string path;
    std::string query;
    std::string body;

    bool operator==(const SignedCall&) const = default;
};

// How a futures check reaches the venue.
enum class KeyCheckRoad : std::uint8_t {
    Signed,          // the arm's own signed request
    FuturesBalance,  // the balance read is the proof
    HyperliquidWallet,
    GrvtWallet,
};

// One venue's check: the request, what in its payload means hedge mode, and the text of a pass.
struct KeyCheckArm {
    KeyCheckRoad road = KeyCheckRoad::Signed;
    SignedCall call{};
    bool (*hedge)(const boost::json::value& payload) = nullptr;  // null: the venue has no such mode
    std::string_view success = kKeysAccepted;
    bool long_short_text = false;    // OKX names both sides in its hedge text
    bool keeps_account_ref = false;  // Gate's "user" is kept for its private stream
    bool needs_object = false;       // COIN-M: a payload that is no object proves nothing
};

// "{label}: {text}".
std::string labelled(std::string_view label, std::string_view text);
// "{label}: ключи не подошли: {error}".
std::string keys_refused_text(std::string_view label, std::string_view error);
// "{label}: включён хедж-режим — {hint}", with "(long/short)" before the dash when asked.
std::string hedge_text(std::string_view label, bool long_short);

// "ответ не JSON-объект: {the payload, its first 200 characters}".
std::string not_object_error(const boost::json::value& payload);

// The text a payload of the arm's request gives: refused (COIN-M non-object), hedge or accepted.
std::string key_check_reply_text(const KeyCheckArm& arm, std::string_view label,
                                 const boost::json::value& payload);

// Decimals of a quantity counted in contracts: step / max(contract size, 1e-12) printed with ten
// decimals and its trailing zeros dropped; a step that does not read counts as 1.
int contract_qty_decimals(std::string_view step, double contract_size);
// One entry per instrument in list order, as the contract-spec cache takes them.
std::vector<std::pair<std::string, ContractSpec>> contract_spec_entries(
    const std::vector<VenueInstrument>& instruments);

// A decimal digit count as the venues send it, a number or a text, saturated to 32 bits; 0 when it
// does not read.
std::int32_t decimals_field(const boost::json::value* v);

// How a balance read reaches the venue.
enum class BalanceRoad : std::uint8_t {
    Signed,           // the call through the venue's signer
    HyperliquidInfo,  // the call's body posted to the info endpoint
    None,             // the client reads its balance in requests of its own
};

struct BalanceCall {
    BalanceRoad road = BalanceRoad::Signed;
    SignedCall call{};

    bool operator==(const BalanceCall&) const = default;
};

// A signed GET or POST with the given parts.
inline BalanceCall signed_balance(std::string method, std::string path, std::string query = {},
                                  std::string body = {}) {
    return BalanceCall{BalanceRoad::Signed,
                       SignedCall{std::move(method), std::move(path), std::move(query), std::move(body)}};
}

}  // namespace dudovevo
