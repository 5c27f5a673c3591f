#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/result.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// A reduce-only market close of one position.
struct MarketClose {
    std::string symbol;
    std::string quantity_text;  // in coins
    bool is_long = true;        // the direction of the position being closed
};

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);

}  // namespace dudovevo
