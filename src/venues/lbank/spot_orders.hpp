#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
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

namespace dudovevo::lbank {

// The venue's longest page of resting orders; a full page means another one may follow.
inline constexpr std::size_t kOpenOrdersPage = 100;

// The orders go as queries with an empty body.
Result<SignedCall> spot_place_call(const LimitOrder& order);
Result<SignedCall> spot_sell_call(std::string_view symbol, std::string_view quantity_text);
Result<SignedCall> spot_cancel_call(std::string_view symbol, std::string_view order_id);
// One page (from 1) of the resting orders of one symbol: the venue lists no other way.
Result<SignedCall> spot_open_orders_call(std::string_view symbol, std::size_t page);

SpotPlaced read_spot_place_reply(const boost::json::value& payload);
// The rows of one page, all named by the asked symbol.
Result<std::vector<OrderRow>> read_spot_open_orders(const boost::json::value& payload,
                                                    std::string_view symbol, std::uint32_t connection_id);

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order);
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text);
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string symbol,
                                                       std::string order_id);
// Every symbol this connection placed, one after another, page after page; any error fails the
// whole list. No placed symbol: no request. A page the venue sends again ends that symbol, marked cut.
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id);

}  // namespace dudovevo::lbank
