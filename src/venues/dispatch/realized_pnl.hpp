#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>

#include "core/result.hpp"
#include "market/pnl_totals.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// The realised P&L, fees and counted rows of a futures connection of the generic client since
// `start_ms`, from one page per request. The venues without such a request give zeros and send
// nothing; a venue id without an arm of its own takes KuCoin's.
boost::asio::awaitable<Result<PnlTotals>> venue_realized_pnl(VenueSession& s, std::int64_t start_ms);

}  // namespace dudovevo
