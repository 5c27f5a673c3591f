/*
 * Sends web-session orders, cancels and position closes as coroutines that post a request, wait
 * for the reply and log the outcome. Errors go through failure_text, which masks them and clears
 * the shared session flag when authentication failed. The starters launch the tasks detached, so
 * the caller gets no result back: the log and the flag are where an outcome shows.
 */
#include "trading/vornex_order_tasks.hpp"

#include <utility>

#include "core/task.hpp"
#include "sessions/vornex_requests.hpp"
#include "venues/vornex/orders.hpp"

namespace dudovevo {
namespace {

// The masked text that may reach the log.
std::string loggable(const VornexTaskContext& context, std::string_view text) {
    return mask_vornex_text(context.client->session(), text);
}

// The error text to log; an authentication failure also ends the session.
std::string failure_text(const VornexTaskContext& context, const Error& error) {
    // The test reads the raw error, not the masked copy, so masking cannot hide an authentication
    // failure from it.
    if (is_vornex_auth_failure(error.text)) context.session_live->store(false);
    return loggable(context, error.text);
}

}  // namespace

// The label names the position the leg acts on, which is why a closing buy speaks of a SHORT. Any
// side other than the three tested ends up as closing a LONG.
std::string leg_label(const std::string& side) {
    if (side == "BUY_OPEN") return "LONG";
    if (side == "SELL_OPEN") return "SHORT";
    if (side == "BUY_CLOSE") return "закрыть SHORT";
    return "закрыть LONG";
}

boost::asio::awaitable<void> vornex_place_order_task(VornexPlaceJob job) {
    // Starts true so the first leg goes out, and stays false once a request fails. With legs
    // BUY_CLOSE then BUY_OPEN, a failed close gives two log lines, its own error and the notice
    // that the opening leg was held back.
    bool previous_taken = true;
    for (const OrderLeg& leg : job.legs) {
        const std::string label = leg_label(leg.side);
        const std::string head = job.symbol + " " + label + " " + job.price_text;
        if (!previous_taken) {
            append_log_line(job.context.log, head + ": ERROR не отправлено: закрывающая часть не прошла");
            continue;
        }
        // The legs share price, leverage and symbol; side and quantity come from the leg, and each
        // one asks for its own client order id.
        vornex::CreateOrder order{.side = leg.side,
                                  .price_text = job.price_text,
                                  .leverage_text = job.leverage_text,
                                  .symbol = job.symbol,
                                  .client_order_id = vornex_client_order_id(),
                                  .quantity_text = leg.quantity_text};
        // Legs are awaited one at a time, so the outcome of the closing leg is known before the
        // opening one is considered.
        auto reply = co_await vornex_post(job.context.client, std::string(vornex::kCreatePath),
                                          vornex::create_fields(order));
        if (!reply) {
            previous_taken = false;
            append_log_line(job.context.log, head + ": ERROR " + failure_text(job.context, reply.error()));
            continue;
        }
        append_log_line(job.context.log, head + " x " + leg.quantity_text + ": " +
                                             std::to_string(reply->elapsed_ms) + " ms " +
                                             loggable(job.context, first_chars(reply->body, 60)));
    }
}

boost::asio::awaitable<void> vornex_cancel_order_task(VornexCancelJob job) {
    auto reply = co_await vornex_post(job.context.client, std::string(vornex::kCancelPath),
                                      vornex::cancel_fields(job.order_id, vornex_client_order_id()));
    if (!reply) {
        append_log_line(job.context.log, "cancel ERROR: " + failure_text(job.context, reply.error()));
        co_return;
    }
    // The body is not read: a refusal inside a 200 still counts as sent.
    append_log_line(job.context.log,
                    "cancel " + job.order_id + ": " + std::to_string(reply->elapsed_ms) + " ms");
}

// The request names only the symbol and the direction, so no quantity has to be worked out or
// rounded here.
boost::asio::awaitable<void> vornex_close_position_task(VornexCloseJob job) {
    const std::string head = job.symbol + " закрыть " + (job.is_long ? "LONG" : "SHORT");
    auto reply =
        co_await vornex_post(job.context.client, std::string(vornex::kClosePath),
                             vornex::close_fields(vornex_client_order_id(), job.symbol, job.is_long));
    if (!reply) {
        append_log_line(job.context.log, head + ": ERROR " + failure_text(job.context, reply.error()));
        co_return;
    }
    append_log_line(job.context.log, head + ": " + std::to_string(reply->elapsed_ms) + " ms " +
                                         loggable(job.context, first_chars(reply->body, 60)));
}

VornexOrderStarters default_vornex_order_starters(Runtime& rt) {
    // The lambdas keep a plain pointer, so the runtime must outlive the returned starters.
    Runtime* runtime = &rt;
    return VornexOrderStarters{
        .place =
            [runtime](VornexPlaceJob job) {
                // The job is moved into the coroutine's own parameter, so its strings and shared
                // pointers stay alive after this lambda has returned.
                spawn(*runtime, "vornex place", vornex_place_order_task(std::move(job))).detach();
            },
        .cancel =
            [runtime](VornexCancelJob job) {
                spawn(*runtime, "vornex cancel", vornex_cancel_order_task(std::move(job))).detach();
            },
        .close =
            [runtime](VornexCloseJob job) {
                spawn(*runtime, "vornex close", vornex_close_position_task(std::move(job))).detach();
            },
    };
}

}  // namespace dudovevo
