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

namespace dudovevo::mexc {

// The futures order requests; the price and the contracts go as JSON numbers.
SignedCall place_limit_call(const LimitOrder& order, std::string_view contracts);
// A reduce-only market order of `contracts` against the position's direction.
SignedCall close_position_call(std::string_view symbol, bool is_long, std::string_view contracts);
// The venue takes a list of ids, each a number.
SignedCall cancel_order_call(std::uint64_t order_id);

// The text of the payload's "orderId"; none when empty.
std::optional<std::string> read_place_reply(const boost::json::value& payload);
// The cancel answers one element per id: its non-zero "errorCode" with "errorMsg" is the refusal.
Result<void> read_cancel_reply(const boost::json::value& payload);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::mexc
