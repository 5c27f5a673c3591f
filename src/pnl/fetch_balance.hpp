#pragma once

#include <boost/asio/awaitable.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "market/balance_summary.hpp"
#include "market/spot_rows.hpp"
#include "trading/connection_client.hpp"

namespace dudovevo {

// The balance of one connected connection in its account's quote or margin coin, by the kind of its
// client; the request's error text unchanged, without a prefix.
boost::asio::awaitable<Result<BalanceSummary>> fetch_balance(ConnectionClient client);

// The rows of the quote coins summed: total, free, and the rest as locked.
BalanceSummary quote_coin_balance(const std::vector<SpotBalanceRow>& rows,
                                  std::span<const std::string_view> quote_coins);

}  // namespace dudovevo
