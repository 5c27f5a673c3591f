/*
 * Turns parsed wallet and closed-pnl results into balance summaries and profit totals, and works
 * out the start time and query of the closed-pnl request. The wallet readers look at the first
 * entry of the result's "list", or the first "coin" inside it, and hand the figures found there on
 * as a summary. Closed-pnl rows are added up over one page.
 */
#include "venues/bybit/balance.hpp"

#include <algorithm>
#include <string>

#include "core/json.hpp"
#include "venues/balance_steps.hpp"

namespace dudovevo::bybit {

namespace json = boost::json;

namespace {

const json::value* first_account(const json::value& result) {
    return json_element(json_member(result, "list"), 0);
}

const json::value* first_coin(const json::value& result) {
    return json_element(json_member(first_account(result), "coin"), 0);
}

}  // namespace

BalanceSummary read_unified_balance(const json::value& result) {
    const json::value* account = first_account(result);
    return balance_with_rest(text_figure(account, "totalEquity"),
                             text_figure(account, "totalAvailableBalance"));
}

BalanceSummary read_contract_balance(const json::value& result) {
    const json::value* coin = first_coin(result);
    return balance_with_rest(text_figure(coin, "equity"), text_figure(coin, "availableToWithdraw"));
}

BalanceSummary read_spot_balance(const json::value& result) {
    const json::value* coin = first_coin(result);
    const double wallet = figure(coin, "walletBalance");
    const double held = figure(coin, "locked");
    // What is free is derived here: a wallet of 100 with 30 locked leaves 70.
    return BalanceSummary{wallet, wallet - held, held};
}

std::int64_t closed_pnl_start(std::int64_t start_ms, std::int64_t now_ms) {
    // The later time wins: with now at 1,000,000,000 and a start of 0, the request begins at
    // 395,260,000.
    return std::max(start_ms, now_ms - kClosedPnlSpanMs);
}

std::string closed_pnl_query(std::int64_t start_ms) {
    return "category=linear&startTime=" + std::to_string(start_ms) +
           "&limit=" + std::to_string(kClosedPnlLimit);
}

PnlTotals read_closed_pnl(const json::value& result) {
    PnlTotals totals;
    const json::array* rows = json_array(json_member(result, "list"));
    if (rows == nullptr) return totals;
    for (const json::value& row : *rows) {
        totals.pnl += text_figure(&row, "closedPnl");
        totals.fees += text_figure(&row, "openFee") + text_figure(&row, "closeFee");
        ++totals.trades;
    }
    // The limit sent in the query is also the measure of a full page, so both must keep using the
    // same constant.
    totals.truncated = page_full(rows->size(), kClosedPnlLimit);
    return totals;
}

}  // namespace dudovevo::bybit
