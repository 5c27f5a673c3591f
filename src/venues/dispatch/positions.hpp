#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <vector>

#include "core/result.hpp"
#include "market/position_row.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The open positions of one connection in the venue's order; `cut` when the venue had more pages than
// were read.
struct OpenPositionList {
    std::vector<PositionRow> rows;
    bool cut = false;
};

// The open positions of a futures connection of the generic client.
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id);

}  // namespace dudovevo
