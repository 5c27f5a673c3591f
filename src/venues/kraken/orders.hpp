#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::kraken {

// The futures orders; the symbol and id go into form texts, so they must be plain.
Result<SignedCall> place_limit_call(const VenueSession& session, const LimitOrder& order);
// A reduce-only market order of the position's size in contracts.
Result<SignedCall> close_position_call(const VenueSession& session, const MarketClose& close);
Result<SignedCall> cancel_order_call(std::string_view order_id);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
// The venue keeps no leverage per symbol: nothing is sent.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::kraken
