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

namespace dudovevo::whitebit {

// The collateral (futures) account's requests; the signer adds "request" and "nonce" to each body.
SignedCall limit_order_call(const LimitOrder& order, std::string_view contracts);
SignedCall close_position_call(const MarketClose& close);
// The leverage is account-wide: no symbol.
SignedCall set_leverage_call(std::uint32_t leverage);
SignedCall cancel_order_call(std::string_view symbol, std::uint64_t order_id);

// The text of "orderId" in the whole reply.
std::optional<std::string> limit_order_id(const boost::json::value& payload);

boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::whitebit
