#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "core/venue_id.hpp"
#include "market/spot_rows.hpp"
#include "trading/connection_client.hpp"
#include "venues/dispatch/positions.hpp"

namespace dudovevo {

// The coin balances of a generic spot connection in reply order; the Binance and Bybit spot clients
// read theirs in requests of their own and get none here.
boost::asio::awaitable<Result<std::vector<SpotBalanceRow>>> fetch_spot_balances(
    std::shared_ptr<SpotClient> spot);

// The last own fills of one symbol, newest first.
boost::asio::awaitable<Result<std::vector<SpotFill>>> fetch_spot_fills(std::shared_ptr<SpotClient> spot,
                                                                       std::string symbol);

// Every traded symbol whose base coin the account holds, as a long "spot" position priced from the
// newest buys that make up the balance.
boost::asio::awaitable<Result<OpenPositionList>> fetch_spot_holdings(std::shared_ptr<SpotClient> spot,
                                                                     std::uint32_t connection_id);

// The coin a symbol trades on the spot venue (none: the Binance and Bybit spot clients).
std::string holding_base_coin(std::optional<VenueId> venue, std::string_view symbol);
// The average price of the newest buys that add up to `total`; 0 without buys.
double entry_from_buys(double total, std::span<const BuyFill> buys);

}  // namespace dudovevo
