#pragma once

#include <string_view>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "venues/key_check.hpp"

namespace dudovevo {

// The request of a spot balance read; a venue without a read of its own takes BingX's. The Binance and
// Bybit spot clients read theirs elsewhere. `wallet` is the Hyperliquid wallet, `htx_account_id` the
// HTX spot account.
BalanceCall spot_balance_call(VenueId venue, std::string_view wallet, std::string_view htx_account_id);

}  // namespace dudovevo
