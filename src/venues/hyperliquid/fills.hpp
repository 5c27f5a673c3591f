#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "market/fill_row.hpp"
#include "venues/fill_steps.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::hyperliquid {

// The info request of `type` for the wallet's rows since `start_ms`; the venue knows the wallet only
// in lower case.
boost::json::value user_since_request(std::string_view type, std::string_view wallet, std::int64_t start_ms);

// The info request of the fills since `start_ms` of the wallet, and the perpetual rows of its reply.
// The venue answers at most this many fills per request.
inline constexpr std::size_t kFillsPageLimit = 2000;

boost::json::value fills_request(std::string_view wallet, std::int64_t start_ms);
FillPage read_fills(const boost::json::value& reply);

// The own fills since `start_ms`, `now_ms` the session's clock at the start of the reading.
boost::asio::awaitable<Result<FillList>> futures_fills(VenueSession& session, std::int64_t start_ms,
                                                       std::int64_t now_ms);

}  // namespace dudovevo::hyperliquid
