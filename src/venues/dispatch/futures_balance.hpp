#pragma once

#include <boost/asio/awaitable.hpp>

#include "core/result.hpp"
#include "market/balance_summary.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The USDT balance of a futures connection of the generic client: one request (COIN-M two) and its
// figures. A reply without the account is no error: its figures read 0. A venue id without an arm of
// its own takes KuCoin's.
boost::asio::awaitable<Result<BalanceSummary>> venue_futures_balance(VenueSession& s);

}  // namespace dudovevo
