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

namespace dudovevo::bingx {

// The perpetual swap requests travel in the query (the body stays empty), so the symbol and the id
// are checked; `contracts` is the quantity in the instrument's contracts.
Result<SignedCall> place_limit_call(const LimitOrder& order, std::string_view contracts);
// The venue's own close of every position of the symbol.
Result<SignedCall> close_position_call(std::string_view symbol);
Result<SignedCall> set_leverage_call(std::string_view symbol, std::uint32_t leverage);
Result<SignedCall> cancel_order_call(std::string_view symbol, std::string_view order_id);

// The text of "orderId" inside the payload's "order"; none when empty.
std::optional<std::string> read_place_reply(const boost::json::value& payload);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::bingx
