#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>

#include "core/result.hpp"
#include "market/fill_row.hpp"
#include "venues/fill_steps.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::mexc {

// The one request of the fill history and the rows of its payload.
FillCall fills_call(std::int64_t start_ms, std::int64_t now_ms);
FillPage read_fills(const boost::json::value& payload, const VenueSession& session);

// The own fills since `start_ms`, `now_ms` the session's clock at the start of the reading.
boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms);

}  // namespace dudovevo::mexc
