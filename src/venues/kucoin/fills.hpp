#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "market/fill_row.hpp"
#include "venues/fill_steps.hpp"
#include "venues/key_check.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::kucoin {

// Pages 1 to 10 of 100 fills.
inline constexpr std::size_t kFillPageRows = 100;
inline constexpr int kFillPages = 10;

SignedCall fills_page_call(std::int64_t start_ms, int page);
FillPage read_fills(const boost::json::value& payload, const VenueSession& session);

// The own fills since `start_ms`, `now_ms` the session's clock at the start of the reading.
boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms);

}  // namespace dudovevo::kucoin
