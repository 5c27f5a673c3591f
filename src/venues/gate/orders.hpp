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

namespace dudovevo::gate {

// The USDT futures order requests. Gate counts whole contracts, signed by the side.
SignedCall place_limit_call(const LimitOrder& order, std::int64_t contracts);
// A reduce-only IOC at market for the whole position ("close" with size 0).
SignedCall close_position_call(std::string_view symbol);
// Cross margin: leverage 0 with the cross limit. The symbol goes into the path, so it is checked.
Result<SignedCall> set_leverage_call(std::string_view symbol, std::uint32_t leverage);
// The id goes into the path, so it is checked.
Result<SignedCall> cancel_order_call(std::string_view order_id);

// The text of the answer's "id"; none when empty.
std::optional<std::string> read_place_reply(const boost::json::value& payload);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::gate
