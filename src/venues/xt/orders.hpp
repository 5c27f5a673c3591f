#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "venues/dispatch/close_position.hpp"
#include "venues/dispatch/place_limit_order.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::xt {

// The account keeps long and short apart, so an order is one or two legs: the part that reduces
// the opposite position, then the part that opens or adds on its own side.
struct OrderLeg {
    std::int64_t contracts = 0;
    std::string_view position_side;  // "LONG" or "SHORT"

    bool operator==(const OrderLeg&) const = default;
};
std::vector<OrderLeg> order_legs(std::int64_t total, const SideSizes& sizes, bool is_buy);

// Form bodies; the symbol (and id) must already be plain values.
SignedCall leg_call(const LimitOrder& order, const OrderLeg& leg);
SignedCall close_position_call(std::string_view symbol, bool is_long, std::int64_t contracts);
SignedCall set_leverage_call(std::string_view symbol, std::uint32_t leverage, std::string_view position_side);
SignedCall cancel_order_call(std::string_view order_id);

// The payload ("result") is the id itself.
std::optional<std::string> leg_order_id(const boost::json::value& payload);

// The id of the last leg; a failed second leg names the first one, which stays at the venue.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);
// Sized from the cached position of the closed side; refused while that is not cached.
boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);
// LONG, then SHORT; the first error ends it.
boost::asio::awaitable<Result<void>> set_leverage(VenueSession& session, std::string symbol,
                                                  std::uint32_t leverage);
boost::asio::awaitable<Result<void>> cancel_order(VenueSession& session, std::string symbol,
                                                  std::string order_id);

}  // namespace dudovevo::xt
