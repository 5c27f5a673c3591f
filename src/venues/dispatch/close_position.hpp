#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "core/result.hpp"
#include "venues/spot_pair_caches.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// A reduce-only market close of one position.
struct MarketClose {
    std::string symbol;
    std::string quantity_text;  // in coins
    bool is_long = true;        // the direction of the position being closed
};

boost::asio::awaitable<Result<void>> close_position(VenueSession& session, MarketClose close);

// The spot close of a generic spot client: a market (or immediate-or-cancel) sell of the base coin.
boost::asio::awaitable<Result<void>> spot_market_sell(VenueSession& session, SpotPairCache& pairs,
                                                      std::string symbol, std::string quantity_text);

}  // namespace dudovevo
