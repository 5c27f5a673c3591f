#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "market/balance_summary.hpp"
#include "transport/http_client.hpp"
#include "venues/key_check.hpp"
#include "venues/position_steps.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo::grvt {

// The unsigned POST of the active instruments to the market-data host.
HttpRequest all_instruments_request();

// The instruments of an all_instruments reply; one whose hash does not read as hex is skipped, never
// kept as hash 0.
std::vector<std::pair<std::string, GrvtInstrument>> instrument_entries(const boost::json::value& reply);

// The wallet check.
KeyCheckArm key_check_arm();
// The balance read of the trading account in the pass phrase; its parser's text when it is no id.
Result<BalanceCall> futures_balance_call(std::string_view passphrase);
// The figures of the futures balance payload.
BalanceSummary read_futures_balance(const boost::json::value& payload);

// The open positions of the futures venue: the request, the rows of its payload (with the caches the
// arm keeps, written only when the payload is readable) and the two together.
// The trading account id in the passphrase must be a whole number.
Result<SignedCall> positions_call(std::string_view passphrase);
Result<OpenPositionList> read_venue_positions(const boost::json::value& payload, VenueCaches& caches,
                                              std::uint32_t connection_id);
boost::asio::awaitable<Result<OpenPositionList>> venue_positions(VenueSession& session,
                                                                 std::uint32_t connection_id);

}  // namespace dudovevo::grvt
