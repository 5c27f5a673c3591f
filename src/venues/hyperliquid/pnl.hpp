#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/result.hpp"
#include "market/pnl_totals.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::hyperliquid {

// The info request of the funding of the account at `wallet` since `start_ms`.
boost::json::value funding_request(std::string_view wallet, std::int64_t start_ms);

// The perpetual fills of a reply added to the totals; spot fills are left out.
void add_fills(const boost::json::value& reply, PnlTotals& totals);
// The funding of a reply added to the P&L.
void add_funding(const boost::json::value& reply, PnlTotals& totals);

// Fills, then funding; a failed funding request fails the whole, since the P&L would lack it.
boost::asio::awaitable<Result<PnlTotals>> venue_realized_pnl(VenueSession& session, std::int64_t start_ms);

}  // namespace dudovevo::hyperliquid
