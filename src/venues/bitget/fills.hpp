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

namespace dudovevo::bitget {

// Pages of 100 fills, at most 20; each after the first names the last row's cursor of the one before.
inline constexpr std::size_t kFillPageRows = 100;
inline constexpr int kFillPages = 20;

SignedCall fills_page_call(std::int64_t start_ms, const std::string& cursor);
FillPage read_fills(const boost::json::value& payload, const VenueSession& session);
// The "tradeId" text of the page's last row.
std::string next_fill_cursor(const boost::json::value& payload);

// The own fills since `start_ms`, `now_ms` the session's clock at the start of the reading.
boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms);

}  // namespace dudovevo::bitget
