#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "market/balance_summary.hpp"
#include "venues/key_check.hpp"
#include "venues/position_steps.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_caches.hpp"

namespace dudovevo::hyperliquid {

// The info request bodies of the perpetual and spot lists.
boost::json::value meta_request();
boost::json::value spot_meta_request();

// The coins of a meta reply by name, each with its place in the universe; a later coin of the same
// name replaces the earlier.
ByName<HlCoin> coin_entries(const boost::json::value& reply);

// The USDC pairs of a spotMeta reply keyed "{base}/USDC"; a pair without a non-negative integer
// "index" is skipped, since asset 10000 is a real pair.
std::map<std::string, HlSpotPairRecord, std::less<>> spot_pair_entries(const boost::json::value& reply);

// The wallet check of the perpetual venue.
KeyCheckArm key_check_arm();
// The balance reads of the account at `wallet` (the API key), its letters lowered.
BalanceCall futures_balance_call(std::string_view wallet);
// The figures of the futures balance payload.
BalanceSummary read_futures_balance(const boost::json::value& payload);
BalanceCall spot_balance_call(std::string_view wallet);

// The open positions of the futures venue: the request, the rows of its payload (with the caches the
// arm keeps, written only when the payload is readable) and the two together.
// The info request of the positions of an account address.
boost::json::value positions_request(std::string_view account_address);
Result<OpenPositionList> read_venue_positions(const boost::json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id);
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id);

}  // namespace dudovevo::hyperliquid
