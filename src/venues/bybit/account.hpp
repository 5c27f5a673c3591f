#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>

namespace dudovevo::bybit {

// The spot check reads the unified wallet.
inline constexpr std::string_view kWalletBalancePath = "/v5/account/wallet-balance";
inline constexpr std::string_view kWalletBalanceQuery = "accountType=UNIFIED";

// The text of a linear position list: an open position with a non-zero index means hedge mode; with
// no position the mode cannot be seen.
std::string position_list_text(const boost::json::value& result);

}  // namespace dudovevo::bybit
