/*
 * Declares the spot order builders, reply readers and the coroutines that join them through a
 * venue session. The builders and readers do no network work.
 */
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::whitebit {

// Expects quantity and price texts that are ready to send, since neither is checked or rounded.
SignedCall spot_place_call(const LimitOrder& order);
SignedCall spot_sell_call(std::string_view symbol, std::string_view quantity_text);
// The venue takes the id as a number.
Result<SignedCall> spot_cancel_call(std::string_view symbol, std::string_view order_id);
SignedCall spot_open_orders_call();

// The id may be empty even when the reply was accepted.
SpotPlaced read_spot_place_reply(const boost::json::value& payload);
// Gives an empty optional for a row that is not a plain limit order.
std::optional<OrderRow> read_whitebit_open_order(const boost::json::value& row, std::uint32_t connection_id);

// The session and pair cache are held by reference and must outlive the awaited operation.
boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order);
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text);
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string symbol,
                                                       std::string order_id);
// The connection id is stamped on each returned row.
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id);

}  // namespace dudovevo::whitebit
