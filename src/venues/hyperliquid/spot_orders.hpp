#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/hyperliquid/orders.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::hyperliquid {

// A spot limit price: 5 significant figures, then at most 8 - size decimals decimals.
std::string hl_spot_price_text(double price, std::uint32_t sz_decimals);
// A spot size cut down to the pair's size decimals, never rounded up past the holding.
std::string hl_spot_size_text(double size, std::uint32_t sz_decimals);

// The order action on the pair's asset, members in the order the signature covers; a pair the
// cache does not hold fails rather than trade another asset.
Result<OrderAction> hl_spot_order_action(const SpotPairCache& pairs, std::string_view symbol, bool is_buy,
                                         double price, double size, std::string_view tif);
// {"type":"cancel","cancels":[{"a":asset,"o":oid}]}.
Result<OrderAction> hl_spot_cancel_action(const SpotPairCache& pairs, std::string_view symbol,
                                          std::string_view order_id);
boost::json::value hl_open_orders_request(std::string_view account_address);

// The oid of the first status's resting order.
SpotPlaced read_spot_place_reply(const boost::json::value& data);
// A row of a coin in the map, named by the pair; none for any other coin.
std::optional<OrderRow> read_hl_open_order(
    const boost::json::value& row, const std::map<std::string, std::string, std::less<>>& pairs_by_coin,
    std::uint32_t connection_id);

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order);
// An immediate-or-cancel sell 5 % under the mid price.
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, SpotPairCache& pairs,
                                                      std::string symbol, std::string quantity_text);
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, SpotPairCache& pairs,
                                                       std::string symbol, std::string order_id);
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id);

}  // namespace dudovevo::hyperliquid
