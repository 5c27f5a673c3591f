#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <string_view>

#include "core/result.hpp"
#include "market/balance_summary.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::binance {

// The USD-M and AsterDex futures balance of the Binance client.
inline constexpr std::string_view kFuturesBalancePath = "/fapi/v2/balance";
inline constexpr std::string_view kNoUsdtBalance = "нет USDT в балансе";

// The USDT row of a futures balance body; its figures are read only from texts.
Result<BalanceSummary> read_usdm_balance(std::string_view body);
// The USDT of a spot account reply; an account without it (zero balances are left out) holds nothing.
BalanceSummary read_spot_balance(const boost::json::value& account);

// The mark price of "{coin}USD_PERP" in the premium-index list; 0 without one.
double coinm_mark_price(const boost::json::value& marks, std::string_view coin);
// Every coin of the COIN-M account at its mark price.
BalanceSummary read_coinm_balance(const boost::json::value& account, const boost::json::value& marks);

// The premium-index list; a list that fails or is no list is an error, since without the prices every
// coin would count as nothing.
boost::asio::awaitable<Result<boost::json::value>> coinm_mark_prices(VenueSession& session);
// The account request, then the prices.
boost::asio::awaitable<Result<BalanceSummary>> coinm_futures_balance(VenueSession& session);

}  // namespace dudovevo::binance
