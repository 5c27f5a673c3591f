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

namespace dudovevo::htx {

// The cross-margin linear swap requests; the venue counts whole contracts.
SignedCall place_limit_call(const LimitOrder& order, std::int64_t contracts);
// The venue's lightning close: a market close of `contracts` against the position's direction.
SignedCall close_position_call(std::string_view symbol, bool is_long, std::int64_t contracts);
SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage);
SignedCall cancel_order_call(std::string_view symbol, std::string_view order_id);

// The payload's "order_id_str" when it is a text.
std::optional<std::string> read_place_reply(const boost::json::value& payload);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::htx
