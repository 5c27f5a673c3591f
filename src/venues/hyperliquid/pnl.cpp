/*
 * Totals the P&L of an account since a start time from two info requests sent one after the other
 * for the wallet in the session's API key field. Fills come first and can set the truncated flag;
 * funding then adds to the same totals. An error from either request ends the coroutine with that
 * error, so a partial total is never returned.
 */
#include "venues/hyperliquid/pnl.hpp"

#include <cmath>
#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"
#include "venues/hyperliquid/actions.hpp"
#include "venues/hyperliquid/fills.hpp"
#include "venues/hyperliquid/spot_account.hpp"

namespace dudovevo::hyperliquid {

namespace json = boost::json;

json::value funding_request(std::string_view wallet, std::int64_t start_ms) {
    return user_since_request("userFunding", wallet, start_ms);
}

void add_fills(const json::value& reply, PnlTotals& totals) {
    const json::array* rows = json_array(&reply);
    if (rows == nullptr) return;
    for (const json::value* row : is_row_for_coin(*rows)) {
        add_fill_pnl(totals, figure(row, "closedPnl"), std::fabs(figure(row, "fee")));
    }
    // Counts every row of the reply, spot rows included, since the page limit concerns what was
    // sent and not what was kept. Once set, the flag stays set.
    totals.truncated = totals.truncated || page_full(rows->size(), kFillsPageLimit);
}

void add_funding(const json::value& reply, PnlTotals& totals) {
    const json::array* rows = json_array(&reply);
    if (rows == nullptr) return;
    for (const json::value& row : *rows) totals.pnl += figure(json_member(row, "delta"), "usdc");
}

boost::asio::awaitable<Result<PnlTotals>> venue_realized_pnl(VenueSession& session, std::int64_t start_ms) {
    const std::string wallet = session.keys().api_key;
    auto fills = co_await hyperliquid_info(session, fills_request(wallet, start_ms));
    if (!fills) co_return fills.error();
    PnlTotals totals;
    add_fills(*fills, totals);
    auto funding = co_await hyperliquid_info(session, funding_request(wallet, start_ms));
    if (!funding) co_return funding.error();
    add_funding(*funding, totals);
    co_return totals;
}

}  // namespace dudovevo::hyperliquid
