#pragma once

#include <boost/json/value.hpp>

#include "market/balance_summary.hpp"
#include "venues/key_check.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::orangex {

// The key check of the futures venue.
KeyCheckArm key_check_arm();
// The request of the futures balance read.
BalanceCall futures_balance_call();
// The figures of the futures balance payload.
BalanceSummary read_futures_balance(const boost::json::value& payload);

// The open positions of the futures venue: the request, the rows of its payload (with the caches the
// arm keeps, written only when the payload is readable) and the two together.
SignedCall positions_call();
Result<OpenPositionList> read_venue_positions(const boost::json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id);
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id);

}  // namespace dudovevo::orangex
