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

namespace dudovevo::cdc {

// The perpetual orders; the venue's paths have no leading slash.
Result<SignedCall> place_limit_call(const VenueSession& session, const LimitOrder& order);
// The venue's own close of the whole position.
SignedCall close_position_call(std::string_view symbol);
SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id);

// The "order_id" of the "result" payload; none when empty.
std::optional<std::string> read_place_reply(const boost::json::value& payload);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
// The venue keeps no leverage per symbol: nothing is sent.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::cdc
