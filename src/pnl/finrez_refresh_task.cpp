/*
 * Refreshes the figures of one connection: the balance and the P&L are requested side by side,
 * merged into one summary and stored under the connection's id. The P&L request is chosen by the
 * kind of client. Errors travel as results up to finrez_summary, which turns them into text, so a
 * failed half doesn't lose the other.
 */
#include "pnl/finrez_refresh_task.hpp"

#include <array>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <string>
#include <tuple>
#include <utility>

#include "core/clock.hpp"
#include "pnl/binance_income.hpp"
#include "pnl/fetch_balance.hpp"
#include "sessions/vornex_requests.hpp"
#include "venues/binance/pnl.hpp"
#include "venues/bybit/balance.hpp"
#include "venues/dispatch/realized_pnl.hpp"

namespace dudovevo {

namespace {

constexpr std::size_t kErrorChars = 80;
// binance_income_pnl compares these names as text, and a name other than the first two is added to
// the P&L.
constexpr std::array<const char*, 3> kIncomeTypes = {"REALIZED_PNL", "COMMISSION", "FUNDING_FEE"};

boost::asio::awaitable<Result<PnlTotals>> bybit_closed_pnl(std::shared_ptr<BybitClient> client,
                                                           std::int64_t start_ms) {
    const std::int64_t from = bybit::closed_pnl_start(start_ms, now_ms());
    auto result = co_await bybit_signed_request(*client, std::string(bybit::kClosedPnlPath),
                                                bybit::closed_pnl_query(from), false);
    if (!result) co_return result.error();
    co_return bybit::read_closed_pnl(*result);
}

// The client is taken by value, so this coroutine keeps it alive while the call below works
// through a reference.
boost::asio::awaitable<Result<PnlTotals>> generic_pnl(std::shared_ptr<VenueClient> client,
                                                      std::int64_t start_ms) {
    co_return co_await venue_realized_pnl(*client, start_ms);
}

}  // namespace

// The types are requested one after another. A failure drops the sums gathered so far, so the
// caller never gets part of the total as if it were whole.
boost::asio::awaitable<Result<PnlTotals>> binance_income_pnl(std::shared_ptr<BinanceClient> client,
                                                             std::int64_t start_ms) {
    PnlTotals totals;
    for (const char* type : kIncomeTypes) {
        auto body = co_await fetch_binance_income(client, type, start_ms);
        if (!body) co_return body.error();
        const binance::IncomePage page = binance::read_income_page(*body);
        const std::string_view name(type);
        if (name == "REALIZED_PNL") {
            totals.pnl += page.sum;
            // Counts the realised P&L rows only; commission and funding rows don't add to it.
            totals.trades = page.rows;
        } else if (name == "COMMISSION") {
            // Commissions come as negative income.
            totals.fees -= page.sum;
        } else {
            // Funding keeps its sign. Realised 100, commission -4 and funding -1.5 give a P&L of
            // 98.5 and fees of 4; the fees are not taken off the P&L.
            totals.pnl += page.sum;
        }
        // One full page of any type marks the whole total.
        totals.truncated = totals.truncated || page_full(page.rows, binance::kIncomePageLimit);
    }
    co_return totals;
}

boost::asio::awaitable<Result<PnlTotals>> fetch_connection_pnl(ConnectionClient client,
                                                               std::int64_t start_ms) {
    switch (client.kind()) {
        case ConnectionClientKind::Binance:
            co_return co_await binance_income_pnl(client.binance_client(), start_ms);
        case ConnectionClientKind::Bybit:
            co_return co_await bybit_closed_pnl(client.bybit_client(), start_ms);
        case ConnectionClientKind::Venue: co_return co_await generic_pnl(client.venue_client(), start_ms);
        case ConnectionClientKind::Spot: co_return PnlTotals{};
    }
    co_return PnlTotals{};
}

// There is one error field and the P&L half is written second, so its text replaces that of the
// balance.
FinrezSummary finrez_summary(const Result<BalanceSummary>& balance, const Result<PnlTotals>& pnl) {
    FinrezSummary summary;
    if (balance) {
        summary.total = balance->total;
        summary.available = balance->available;
        summary.locked = balance->locked;
    } else {
        summary.error = "баланс: " + first_chars(balance.error().text, kErrorChars);
    }
    if (pnl) {
        summary.pnl = pnl->pnl;
        summary.fees = pnl->fees;
        summary.trades = pnl->trades;
        summary.truncated = pnl->truncated;
    } else {
        summary.error = "доходы: " + first_chars(pnl.error().text, kErrorChars);
    }
    // Set even when both halves failed: it tells that a refresh has ended, not that it succeeded.
    summary.loaded = true;
    return summary;
}

boost::asio::awaitable<void> finrez_refresh_task(ConnectionClient client,
                                                 std::shared_ptr<FinrezSummaries> summaries,
                                                 std::int64_t start_ms, std::uint32_t connection_id) {
    using namespace boost::asio::experimental::awaitable_operators;
    // Calling these coroutines doesn't start them yet; both begin when the joined awaitable is
    // awaited below.
    auto balance = fetch_balance(client);
    auto pnl = fetch_connection_pnl(client, start_ms);
    // Both halves run to their end; neither fails by throwing, so neither cancels the other.
    auto halves = std::move(balance) && std::move(pnl);
    auto both = co_await std::move(halves);
    // The whole entry is replaced, so a failed half shows 0 and not its figures from the previous
    // refresh.
    summaries->store(connection_id, finrez_summary(std::get<0>(both), std::get<1>(both)));
}

}  // namespace dudovevo
