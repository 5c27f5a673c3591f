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

namespace dudovevo::bitget {

// The USDT-M order requests, cross margin; `contracts` is the quantity in the instrument's contracts.
SignedCall place_limit_call(const LimitOrder& order, std::string_view contracts);
// The venue's own close of the symbol's whole position.
SignedCall close_position_call(std::string_view symbol);
SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage);
SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id);

// The payload's "orderId" when it is a text.
std::optional<std::string> read_place_reply(const boost::json::value& payload);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::bitget
