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

namespace dudovevo::phemex {

// USDT perpetuals in one-way ("Merged") mode; `client_order_id` is the session's next client id.
SignedCall limit_order_call(const LimitOrder& order, std::string_view contracts,
                            std::string_view client_order_id);
SignedCall close_position_call(const MarketClose& close, std::string_view client_order_id);
Result<SignedCall> set_leverage_call(std::string_view symbol, std::uint32_t leverage);
Result<SignedCall> cancel_order_call(std::string_view symbol, std::string_view order_id);

// The text of "orderID" in "data".
std::optional<std::string> limit_order_id(const boost::json::value& payload);

// Adds the symbol to the client's order symbols, which the order and position readers ask for.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::phemex
