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
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::bitfinex {

// The derivatives orders; a sell is a negative amount text.
Result<SignedCall> place_limit_call(const VenueSession& session, const LimitOrder& order);
// A reduce-only market order against the position's direction.
Result<SignedCall> close_position_call(const VenueSession& session, const MarketClose& close);
// The venue takes the id as a number.
Result<SignedCall> cancel_order_call(std::string_view order_id);

// A refused order's text, else the id of the notification's first order (element 4, its first
// order, that order's first field); none when the answer has no such element.
Result<std::optional<std::string>> read_place_reply(boost::json::value answer);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
// The leverage goes with each order: nothing is sent.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::bitfinex
