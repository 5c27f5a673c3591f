#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/result.hpp"
#include "market/balance_summary.hpp"
#include "market/pnl_totals.hpp"
#include "venues/key_check.hpp"
#include "venues/open_order_reading.hpp"
#include "venues/venue_session.hpp"

namespace dudovevo {

// What the balance and P&L arms of the families share.

// The value when it is an array, else nullptr.
const boost::json::array* json_array(const boost::json::value* v);
// The member read as json_number reads it.
double figure(const boost::json::value* v, std::string_view key);
// The member counts only as a JSON string holding a decimal number; anything else reads 0.
double text_figure(const boost::json::value* v, std::string_view key);
// The member is a JSON string of exactly these bytes.
bool member_is(const boost::json::value* v, std::string_view key, std::string_view text);

// The request of a balance read sent on its road: the venue's payload or the request's error text.
boost::asio::awaitable<Result<boost::json::value>> send_balance_call(VenueSession& session, BalanceCall call);

using BalanceReader = BalanceSummary (*)(const boost::json::value& payload);
// One request, then the figures of its payload; a call that could not be built is its error.
boost::asio::awaitable<Result<BalanceSummary>> read_balance_call(VenueSession& session,
                                                                 Result<BalanceCall> call,
                                                                 BalanceReader read);

using PnlReader = PnlTotals (*)(const boost::json::value& payload, std::int64_t start_ms);
// One signed request, then the totals of its rows.
boost::asio::awaitable<Result<PnlTotals>> read_pnl_call(VenueSession& session, Result<SignedCall> call,
                                                        std::int64_t start_ms, PnlReader read);

}  // namespace dudovevo
