#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <vector>

#include "core/result.hpp"
#include "market/order_row.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The resting orders of one connection in the venue's order; `cut` when the venue's page was full, so
// more orders may rest than are listed.
struct OpenOrderList {
    std::vector<OrderRow> rows;
    bool cut = false;
};

// The resting orders of a generic spot client.
boost::asio::awaitable<Result<OpenOrderList>> spot_open_orders(VenueSession& session, SpotPairCache& pairs,
                                                               std::uint32_t connection_id);

// The resting orders of a futures connection of the generic client.
boost::asio::awaitable<Result<OpenOrderList>> venue_open_orders(VenueSession& session,
                                                                std::uint32_t connection_id);

}  // namespace dudovevo
