/*
 * Fetches open orders, positions, account totals and fills over the web session and publishes them
 * to shared stores. Rows are replaced only after a reply was read successfully, so a failed or
 * unreadable one leaves the earlier rows standing. The account summary differs: it is stored
 * either way and carries its error text. Orders and positions are polled side by side from one
 * job, and the orders task alone reports an expired session.
 */
#include "trading/vornex_poll_tasks.hpp"

#include <utility>

#include "core/task.hpp"
#include "sessions/vornex_requests.hpp"
#include "venues/vornex/account.hpp"

namespace dudovevo {

boost::asio::awaitable<void> vornex_open_orders_task(VornexPollJob job) {
    auto reply = co_await vornex_open_orders(job.client);
    if (!reply) {
        const std::string text = mask_vornex_text(job.client->session(), reply.error().text);
        if (is_vornex_auth_failure(reply.error().text)) {
            // The exchange returns the old value, so of several polls failing on a dead session
            // only the one that turns the flag from true to false writes the notice.
            if (job.session_live->exchange(false)) {
                append_log_line(
                    job.log,
                    "СЕССИЯ ИСТЕКЛА: Настройки → Подключения → Vornex → вставь свежую cookie (ответ: " +
                        first_chars(text, 160) + ")");
            }
        } else {
            append_log_line(job.log, "orders ERROR: " + text);
        }
        co_return;
    }
    // Stands in for a null instrument list, so the orders are still read.
    static const InstrumentCatalog::List kNoInstruments;
    auto rows = vornex::read_open_orders(reply->body, job.connection_id,
                                         job.instruments ? *job.instruments : kNoInstruments);
    if (!rows) co_return;
    replace_connection_orders(*job.orders, job.connection_id, std::move(*rows));
}

boost::asio::awaitable<void> vornex_positions_task(VornexPollJob job) {
    auto reply = co_await vornex_positions(job.client);
    if (!reply) {
        // An authentication failure is left to the orders task started from the same job, or the
        // log would tell of it twice.
        if (!is_vornex_auth_failure(reply.error().text)) {
            append_log_line(
                job.log, "positions ERROR: " + mask_vornex_text(job.client->session(), reply.error().text));
        }
        co_return;
    }
    auto rows = vornex::read_positions(reply->body, job.connection_id);
    if (!rows) co_return;
    replace_connection_positions(*job.positions, job.connection_id, std::move(*rows));
}

boost::asio::awaitable<void> vornex_account_refresh_task(VornexAccountJob job) {
    FinrezSummary summary;
    // One copy serves both requests, so their error texts are masked with the same session even if
    // the client's changes during a wait.
    const VornexSession session = job.client->session();
    auto balance = co_await vornex_available_balance(job.client);
    if (!balance) {
        summary.error = "баланс: " + first_chars(mask_vornex_text(session, balance.error().text), 80);
    } else if (auto read = vornex::read_available_balance(balance->body)) {
        summary.total = read->total;
        summary.available = read->available;
        summary.locked = read->locked;
    } else {
        summary.error = "баланс: непонятный ответ";
    }
    // Asked for even when the balance failed, so a summary may hold only half its figures; if both
    // fail, the trades error replaces the balance one.
    auto trades = co_await vornex_my_trades(job.client, job.start_ms);
    if (!trades) {
        summary.error = "сделки: " + first_chars(mask_vornex_text(session, trades.error().text), 80);
    } else if (auto totals = vornex::read_trade_totals(trades->body)) {
        summary.pnl = totals->pnl;
        summary.fees = totals->fees;
        summary.trades = totals->trades;
    } else {
        summary.error = "сделки: непонятный ответ";
    }
    // Set after failures too: it marks a finished attempt, and the error field tells whether
    // something went wrong.
    summary.loaded = true;
    job.summaries->store(job.connection_id, std::move(summary));
}

boost::asio::awaitable<void> vornex_trade_history_task(VornexTradeHistoryJob job) {
    auto reply = co_await vornex_my_trades(job.client, job.start_ms);
    if (!reply) {
        append_log_line(
            job.log,
            "сделки ERROR: " + first_chars(mask_vornex_text(job.client->session(), reply.error().text), 120));
        co_return;
    }
    auto fills = vornex::parse_vornex_fills(reply->body);
    if (!fills) co_return;
    // The fetched fills replace the whole list and are not merged into it.
    job.fills->with_rows([&](std::vector<VornexFill>& rows) { rows = std::move(*fills); });
}

VornexPollStarter default_vornex_poll_starter(Runtime& rt) {
    Runtime* runtime = &rt;
    return [runtime](VornexPollJob job) {
        // This spawn copies the job and the next one moves it; in the reverse order the orders
        // task would get a moved-from job.
        spawn(*runtime, "vornex open orders", vornex_open_orders_task(job)).detach();
        spawn(*runtime, "vornex positions", vornex_positions_task(std::move(job))).detach();
    };
}

}  // namespace dudovevo
