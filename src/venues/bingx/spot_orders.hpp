#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::bingx {

// The spot orders, every value in the query and an empty body; also the arm of any spot venue that
// has none of its own.
Result<SignedCall> spot_place_call(const LimitOrder& order);
Result<SignedCall> spot_market_sell_call(std::string_view symbol, std::string_view quantity);
Result<SignedCall> spot_cancel_call(std::string_view symbol, std::string_view order_id);
SignedCall spot_open_orders_call();

// "orderId" when the payload is an object.
std::optional<std::string> read_spot_place_reply(const boost::json::value& payload);
// The "orders" of the payload, in Binance's row shape.
Result<OpenOrderList> read_spot_open_orders(const boost::json::value& payload, std::uint32_t connection_id);

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order);
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text);
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string symbol,
                                                       std::string order_id);
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id);

}  // namespace dudovevo::bingx
