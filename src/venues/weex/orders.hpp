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

namespace dudovevo::weex {

// The venue keeps long and short apart: an order first reduces the opposite side. The client order
// id is "vn" and the first 30 digits of `client_order_id`.
Result<SignedCall> place_limit_call(const VenueSession& session, const LimitOrder& order,
                                    std::string_view client_order_id);
// The venue's own close of the symbol's positions.
SignedCall close_position_call(std::string_view symbol);
SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage);
Result<SignedCall> cancel_order_call(std::string_view order_id);

// The "orderId" of the answer; none when empty.
std::optional<std::string> read_place_reply(const boost::json::value& answer);
// A close answer with a failed element fails with that element's "errorMessage".
Result<void> read_close_reply(const boost::json::value& answer);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::weex
