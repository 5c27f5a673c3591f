#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>

#include "venues/key_check.hpp"

namespace dudovevo::binance {

// The USD-M and AsterDex check: a signed GET without parameters of its own.
inline constexpr std::string_view kPositionModePath = "/fapi/v1/positionSide/dual";
// The spot check reads the account.
inline constexpr std::string_view kSpotAccountPath = "/api/v3/account";
inline constexpr std::string_view kSpotAccountParams = "omitZeroBalances=true";
// Mark prices of the COIN-M perpetuals, on the public COIN-M host.
inline constexpr std::string_view kPremiumIndexPath = "/dapi/v1/premiumIndex";

// The text a USD-M or AsterDex position-mode reply body gives: a body that is no JSON object is no
// proof that the keys work.
std::string position_mode_text(std::string_view label, std::string_view body);

// The COIN-M key check and balance request.
KeyCheckArm coinm_key_check_arm();
BalanceCall coinm_futures_balance_call();

}  // namespace dudovevo::binance
