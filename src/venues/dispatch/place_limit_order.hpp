#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// One good-till-cancelled limit order of a column.
struct LimitOrder {
    std::string symbol;
    std::string price_text;     // with the column's price decimals, sent as it is
    std::string quantity_text;  // in coins
    std::uint32_t leverage = 1;
    bool is_buy = true;
};

// The limit order of a generic futures client: the venue's id of the resting order, none when the
// reply names none.
boost::asio::awaitable<Result<std::optional<std::string>>> place_limit_order(VenueSession& session,
                                                                             LimitOrder order);

// A spot placement: the id while the order rests (none when the reply names none) and the status,
// "NEW" unless the venue reports its own.
struct SpotPlaced {
    std::optional<std::string> order_id;
    std::string status;

    bool operator==(const SpotPlaced&) const = default;
};

// The limit order of a generic spot client; `leverage` is not sent. The traded symbol is noted first.
boost::asio::awaitable<Result<SpotPlaced>> spot_place_limit_order(VenueSession& session, SpotPairCache& pairs,
                                                                  LimitOrder order);

}  // namespace dudovevo
