#pragma once

#include <boost/json/value.hpp>
#include <vector>

#include "market/balance_summary.hpp"
#include "venues/key_check.hpp"
#include "venues/position_steps.hpp"
#include "venues/spot_pair_caches.hpp"

namespace dudovevo::kraken {

// The key check of the futures venue.
KeyCheckArm key_check_arm();
// The request of the futures balance read.
BalanceCall futures_balance_call();
// The figures of the futures balance payload.
BalanceSummary read_futures_balance(const boost::json::value& payload);
// The request of the spot balance read.
BalanceCall spot_balance_call();
// The public pair list the spot connection names its orders from.
inline constexpr std::string_view kAssetPairsPath = "/0/public/AssetPairs";
// The pairs of an AssetPairs reply, in key order; a pair whose "wsname" has no "/" is skipped.
std::vector<SpotPairRow> pair_rows(const boost::json::value& reply);

// The open positions of the futures venue: the request, the rows of its payload (with the caches the
// arm keeps, written only when the payload is readable) and the two together.
SignedCall positions_call();
Result<OpenPositionList> read_venue_positions(const boost::json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id);
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id);

}  // namespace dudovevo::kraken
