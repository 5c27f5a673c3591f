#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// The totals of the rows of one P&L reply, each added by `add_row(totals, row)`; anything but an array
// gives none, and a page as full as `page_limit` marks them truncated.
template <class AddRow>
PnlTotals pnl_row_totals(const boost::json::array* rows, std::size_t page_limit, AddRow add_row) {
    PnlTotals totals;
    if (rows == nullptr) return totals;
    for (const boost::json::value& row : *rows) add_row(totals, row);
    totals.truncated = page_full(rows->size(), page_limit);
    return totals;
}

// A closed position: one trade, its P&L the sum of the `pnl_keys` members, its fees the sum of the sizes
// of the `fee_keys` members (a fee is paid whatever its sign).
void add_closed_position(PnlTotals& totals, const boost::json::value& row,
                         std::initializer_list<std::string_view> pnl_keys,
                         std::initializer_list<std::string_view> fee_keys);

// A fill: it counts a trade only when it realised something (an opening fill realises nothing).
void add_fill_pnl(PnlTotals& totals, double realised, double fee);

// An income row of `amount` by its "incomeType": realised P&L counts a trade, funding goes to the P&L,
// and `fee_type` (a negative income) to the fees; other types are left out.
void add_income_row(PnlTotals& totals, const boost::json::value& row, double amount,
                    std::string_view fee_type);

using PnlReader = PnlTotals (*)(const boost::json::value& payload, std::int64_t start_ms);
// One signed request, then the totals of its rows.
boost::asio::awaitable<Result<PnlTotals>> read_pnl_call(VenueSession& session, Result<SignedCall> call,
                                                        std::int64_t start_ms, PnlReader read);

}  // namespace dudovevo
