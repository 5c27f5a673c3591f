#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "market/position_row.hpp"
#include "venues/key_check.hpp"
#include "venues/position_steps.hpp"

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

// USD-M and AsterDex open orders and positions: signed GETs without parameters of their own.
inline constexpr std::string_view kOpenOrdersPath = "/fapi/v1/openOrders";
inline constexpr std::string_view kPositionRiskPath = "/fapi/v2/positionRisk";

// One element of the open-orders reply; every element gives a row, missing fields their defaults.
OrderRow read_binance_futures_open_order(const boost::json::value& element, std::uint32_t connection_id);
// One element of the position reply; none for a flat or unreadable amount.
std::optional<PositionRow> read_binance_position(const boost::json::value& element,
                                                 std::uint32_t connection_id);

// The rows of a whole reply body, in array order; "unexpected reply" when the body is no JSON array,
// so that a broken answer never empties the lists.
Result<std::vector<OrderRow>> read_open_orders_reply(std::string_view body, std::uint32_t connection_id);
Result<std::vector<PositionRow>> read_positions_reply(std::string_view body, std::uint32_t connection_id);

// The COIN-M key check and balance request.
KeyCheckArm coinm_key_check_arm();
BalanceCall coinm_futures_balance_call();

// The COIN-M positions: the one-way rows of the position reply, the request, the rows and the two
// together.
bool is_binance_one_way_position(const boost::json::value& row);
SignedCall coinm_positions_call();
Result<OpenPositionList> read_coinm_positions(const boost::json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id);
boost::asio::awaitable<Result<OpenPositionList>> coinm_venue_positions(VenueSession& session,
                                                                       std::uint32_t connection_id);

}  // namespace dudovevo::binance
