#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/hyperliquid/actions.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::hyperliquid {

// The tree an order builder hands to the action signer.
using OrderAction = HlActionValue;

// The perpetual's universe index and size decimals from the key check's list.
Result<HlCoin> hl_coin_index(const VenueSession& client, std::string_view coin);

// A limit price as the venue takes it: 5 significant figures, then at most 6 - size decimals
// decimals; 0 for a price that is not above 0.
std::string hl_price_text(double price, std::int32_t sz_decimals);
// A size rounded to the coin's size decimals.
std::string hl_size_text(double size, std::int32_t sz_decimals);

// {"type":"order","orders":[{a,b,p,s,r,t:{limit:{tif}}}],"grouping":"na"} in exactly that order,
// which the signature covers.
Result<OrderAction> hl_perp_order_action(const VenueSession& client, std::string_view coin, bool is_buy,
                                         double price, double size, bool reduce_only, std::string_view tif);

// {"type":"updateLeverage","asset","isCross":true,"leverage"} in that order.
Result<OrderAction> hl_leverage_action(const VenueSession& client, std::string_view coin,
                                       std::uint32_t leverage);
// {"type":"cancel","cancels":[{"a","o"}]}; the id must be an unsigned integer.
Result<OrderAction> hl_cancel_action(const VenueSession& client, std::string_view coin,
                                     std::string_view order_id);

// "oid" in "resting" of the first status; an order that filled at once rests nowhere and names none.
std::optional<std::string> resting_order_id(const boost::json::value& payload);

// The info request of every coin's mid price.
boost::json::value all_mids_request();
// The limit price that closes at once: 5% through the mid, "нет цены {}" without a mid above 0.
Result<double> close_price(const boost::json::value& mids, std::string_view coin, bool is_long);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
// An immediate-or-cancel reduce-only order through the mid price; nothing is sent without one.
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::hyperliquid
