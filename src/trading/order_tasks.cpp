/*
 * Carries out single order actions against a venue and reports how each one ended. Every task owns
 * its job by value, copies the request arguments out of it, awaits one send function, and then
 * builds its log text from the fields still in the job. Placement also resolves the placeholder
 * row in the shared order list before the refresh flag is raised. The starters at the end wrap
 * each task in a spawn on the runtime and detach it.
 */
#include "trading/order_tasks.hpp"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "account/placeholder_orders.hpp"
#include "core/task.hpp"
#include "trading/order_requests.hpp"

namespace dudovevo {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Whole milliseconds; a clock that went backwards counts as no time.
std::int64_t elapsed_ms(SteadyClock::time_point start, SteadyClock::time_point end) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
    return std::max<std::int64_t>(ms, 0);
}

// Both the connection and the id must match, so rows of other connections stay. If no row matches,
// the list is left unchanged.
void drop_placeholders(std::vector<OrderRow>& rows, const PlaceOrderJob& job) {
    std::erase_if(rows, [&](const OrderRow& row) {
        return row.connection_id == job.connection_id && row.order_id == job.placeholder_id;
    });
}

const char* position_label(bool is_long) { return is_long ? "LONG" : "SHORT"; }

void finish(const std::shared_ptr<RefreshFlag>& refresh, const std::shared_ptr<LogBuffer>& log,
            const std::string& line) {
    request_refresh(*refresh);
    append_log_line(log, line);
}

}  // namespace

boost::asio::awaitable<void> place_order_task(PlaceOrderJob job) {
    // Taken before the request is built and read again right after the reply, so the logged time
    // covers the round trip but not the row update.
    const auto start = SteadyClock::now();
    // Arguments built apart from the co_await: g++ 12 may destroy temporaries of a co_await
    // expression twice.
    ConnectionClient client = job.client;
    // Copies, not moves, out of `job`: symbol, price and quantity are read again after the await
    // for the log line.
    LimitOrder order{job.symbol, job.price_text, job.quantity_text, job.leverage, job.is_buy};
    auto placed = co_await send_place_order(std::move(client), std::move(order));
    const std::string elapsed = std::to_string(elapsed_ms(start, SteadyClock::now()));
    const std::string head = job.symbol + " " + job.side + " " + job.price_text;
    std::string line;
    if (placed) {
        job.orders->with_rows([&](std::vector<OrderRow>& rows) {
            settle_placeholder(rows, job.connection_id, job.placeholder_id, placed->order_id);
            line = head + " x " + job.quantity_text + ": " + elapsed + " ms (" + placed->status + ")";
        });
    } else {
        // A refused order leaves no row behind; the placeholder goes before the refresh is
        // requested below.
        job.orders->with_rows([&](std::vector<OrderRow>& rows) { drop_placeholders(rows, job); });
        line = head + ": ERROR " + placed.error().text + " (" + elapsed + " ms)";
    }
    finish(job.refresh_requested, job.log, line);
}

boost::asio::awaitable<void> close_position_task(ClosePositionJob job) {
    ConnectionClient client = job.client;
    MarketClose close{job.symbol, job.quantity_text, job.is_long};
    auto closed = co_await send_close_position(std::move(client), std::move(close));
    const std::string head = job.symbol + " закрыть " + position_label(job.is_long);
    // Reached on success and failure alike, so a failed close also asks for fresh orders and
    // positions.
    finish(job.refresh_requested, job.log,
           closed ? head + " " + job.quantity_text : head + ": ERROR " + closed.error().text);
}

boost::asio::awaitable<void> cancel_order_task(CancelOrderJob job) {
    ConnectionClient client = job.client;
    std::string symbol = job.symbol;
    std::string order_id = job.order_id;
    auto cancelled = co_await send_cancel_order(std::move(client), std::move(symbol), std::move(order_id));
    finish(job.refresh_requested, job.log,
           cancelled ? job.symbol + " cancel " + job.order_id
                     : job.symbol + " cancel ERROR: " + cancelled.error().text);
}

boost::asio::awaitable<void> set_leverage_task(SetLeverageJob job) {
    ConnectionClient client = job.client;
    std::string symbol = job.symbol;
    auto set = co_await send_set_leverage(std::move(client), std::move(symbol), job.leverage);
    // Only a failure is logged here; an accepted leverage leaves no line.
    if (!set) {
        append_log_line(
            job.log, job.symbol + ": плечо " + std::to_string(job.leverage) + "x ERROR " + set.error().text);
    }
    // `sync` may be null. When present it hears about both outcomes, with the leverage that was
    // asked for.
    if (job.sync) job.sync->finish(job.connection_id, job.symbol, job.leverage, static_cast<bool>(set));
}

OrderStarters default_order_starters(Runtime& rt) {
    // The starters keep this raw pointer, so the runtime must outlive every copy of them.
    Runtime* runtime = &rt;
    return OrderStarters{
        .place =
            [runtime](PlaceOrderJob job) {
                spawn(*runtime, "place order", place_order_task(std::move(job))).detach();
            },
        .close =
            [runtime](ClosePositionJob job) {
                spawn(*runtime, "close position", close_position_task(std::move(job))).detach();
            },
        .cancel =
            [runtime](CancelOrderJob job) {
                spawn(*runtime, "cancel order", cancel_order_task(std::move(job))).detach();
            },
        .leverage =
            [runtime](SetLeverageJob job) {
                spawn(*runtime, "set leverage", set_leverage_task(std::move(job))).detach();
            },
    };
}

}  // namespace dudovevo
