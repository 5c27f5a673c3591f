#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::kraken {

// The spot orders name the pair by its Kraken altname and go as forms.
Result<SignedCall> spot_place_call(const SpotPairCache& pairs, const LimitOrder& order);
Result<SignedCall> spot_sell_call(const SpotPairCache& pairs, std::string_view symbol,
                                  std::string_view quantity_text);
Result<SignedCall> spot_cancel_call(std::string_view order_id);
SignedCall spot_open_orders_call();

// The first txid is the order's id.
SpotPlaced read_spot_place_reply(const boost::json::value& payload);
// The resting limit orders of `open`, by order id; an order on a pair the cache does not hold is
// left out, since the ladder could not name it.
Result<std::vector<OrderRow>> read_spot_open_orders(const boost::json::value& payload,
                                                    const SpotPairCache& pairs, std::uint32_t connection_id);

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order);
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, SpotPairCache& pairs,
                                                      std::string symbol, std::string quantity_text);
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string order_id);
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id);

}  // namespace dudovevo::kraken
