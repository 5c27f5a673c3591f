#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "market/order_row.hpp"
#include "venues/dispatch/open_orders.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

// The orders of UpBit and Bithumb, which speak the same order API; Bithumb's ladder names a market
// base first ("BTC_KRW"), its API quote first ("KRW-BTC").
namespace dudovevo::upbit {

// The market as `venue` names it for the ladder's symbol.
std::string order_market(VenueId venue, std::string_view symbol);

SignedCall spot_place_call(VenueId venue, const LimitOrder& order);
SignedCall spot_sell_call(VenueId venue, std::string_view symbol, std::string_view quantity_text);
Result<SignedCall> spot_cancel_call(std::string_view order_id);
SignedCall spot_open_orders_call();

SpotPlaced read_spot_place_reply(const boost::json::value& payload);
// A limit order's row; Bithumb's market turned back into the ladder's name.
std::optional<OrderRow> read_upbit_open_order(const boost::json::value& row, VenueId venue,
                                              std::uint32_t connection_id);

boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order);
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, std::string symbol,
                                                      std::string quantity_text);
boost::asio::awaitable<Result<void>> spot_cancel_order(VenueSession& session, std::string order_id);
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session,
                                                               std::uint32_t connection_id);

}  // namespace dudovevo::upbit
