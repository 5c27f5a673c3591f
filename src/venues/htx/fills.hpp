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

namespace dudovevo::htx {

// The fills of the contracts the connection trades, in windows of two days.
inline constexpr std::int64_t kFillWindowMs = 172'800'000;

SignedCall fills_window_call(const std::string& contract, TimeWindow window);
FillPage read_fills(const boost::json::value& payload, const VenueSession& session,
                    const std::string& contract);

// The own fills since `start_ms`, `now_ms` the session's clock at the start of the reading.
boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms);

}  // namespace dudovevo::htx
