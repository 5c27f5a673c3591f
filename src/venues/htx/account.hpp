#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "market/balance_summary.hpp"
#include "venues/key_check.hpp"
#include "venues/position_steps.hpp"

namespace dudovevo::htx {

// The key check of the futures venue.
KeyCheckArm key_check_arm();
// The request of the futures balance read.
BalanceCall futures_balance_call();
// The figures of the futures balance payload.
BalanceSummary read_futures_balance(const boost::json::value& payload);
// The account list the spot account id is read from.
inline constexpr std::string_view kAccountsPath = "/v1/account/accounts";
inline constexpr std::string_view kNoSpotAccount = "HTX: нет спотового счёта";
// The id of the first account whose "type" is "spot" and whose id is decimal digits; none when the
// payload lists no such account.
std::optional<std::string> spot_account_id(const boost::json::value& payload);
// The spot balance of the account.
BalanceCall spot_balance_call(std::string_view account_id);

// The open positions of the futures venue: the request, the rows of its payload (with the caches the
// arm keeps, written only when the payload is readable) and the two together.
SignedCall positions_call();
Result<OpenPositionList> read_venue_positions(const boost::json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id);
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id);

}  // namespace dudovevo::htx
