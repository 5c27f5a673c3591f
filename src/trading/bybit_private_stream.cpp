/*
 * Runs one Bybit private socket from connect to failure. After the sign-in and the subscription
 * are written, a single loop both pings and reads: each read waits no longer than the time left to
 * the next ping, so no second task writes to the socket. Order and position messages change the
 * shared rows through `with_rows`, then a refresh is requested. Every way out of the loop returns
 * an error with the reason, and reconnecting is left to the caller.
 */
#include "trading/bybit_private_stream.hpp"

#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "account/order_confirmation.hpp"
#include "account/stream_rows.hpp"
#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/venue_id.hpp"
#include "venues/bybit/answers.hpp"
#include "venues/bybit/private_stream.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using SteadyClock = std::chrono::steady_clock;

// The venue checks the sign-in against its own clock; this much later it stops accepting it.
constexpr std::int64_t kAuthGraceMs = 10'000;

// Applies a whole message inside one `with_rows` call. The size passed on is what is still
// unfilled: quantity 10 with 4 filled gives 6. `stays_listed` decides whether the order remains
// among the rows.
void apply_orders(const PrivateStreamContext& context, const std::vector<bybit::PrivateOrderUpdate>& orders) {
    context.orders->with_rows([&](std::vector<OrderRow>& rows) {
        for (const auto& order : orders) {
            const OrderConfirmation confirmation{context.connection_id, order.order_id, order.symbol,
                                                 order.side, order.price};
            apply_stream_order(rows, confirmation, bybit::stays_listed(order), order.quantity - order.filled);
        }
    });
}

// Each update stands for the full state of its symbol, so the row is replaced by one parsed from
// the raw element and not adjusted by a difference.
void apply_positions(const PrivateStreamContext& context,
                     const std::vector<bybit::PrivatePositionUpdate>& positions) {
    context.positions->with_rows([&](std::vector<PositionRow>& rows) {
        for (const auto& position : positions) {
            replace_stream_position(rows, context.connection_id, position.symbol,
                                    bybit::read_bybit_position(position.element, context.connection_id));
        }
    });
}

}  // namespace

// `announced` is a reference used across awaits, so the caller's flag has to outlive the run. Kept
// between runs, it limits the log line to the first event of them all.
asio::awaitable<Result<void>> run_bybit_private_stream(std::shared_ptr<BybitClient> client,
                                                       PrivateStreamContext context, bool& announced,
                                                       BybitStreamTimings timings) {
    const std::string url = endpoint(Endpoint::BybitStream) + std::string(bybit::kPrivateStreamPath);
    auto ws = co_await connect_websocket(std::string_view(url), stored_id(client->venue), timings.socket);
    if (!ws) co_return ws.error();

    // The offset turns local time into the venue's before the grace is added: local 1000000 with
    // an offset of -200 gives 1009800.
    const std::int64_t expires =
        now_ms() + client->time_offset_ms.load(std::memory_order_relaxed) + kAuthGraceMs;
    std::string auth = bybit::private_auth_message(client->api_key, client->api_secret, expires);
    auto signed_in = co_await ws->write_text(std::move(auth));
    if (!signed_in) co_return signed_in.error();
    // The sign-in answer is not awaited: a refusal comes in like any other message.
    std::string subscription(bybit::kPrivateSubscribe);
    auto subscribed = co_await ws->write_text(std::move(subscription));
    if (!subscribed) co_return subscribed.error();

    // Already due, so the first pass of the loop pings before it reads.
    SteadyClock::time_point next_ping = SteadyClock::now();
    for (;;) {
        const auto now = SteadyClock::now();
        if (now >= next_ping) {
            std::string ping(bybit::kPrivatePing);
            auto pinged = co_await ws->write_text(std::move(ping));
            if (!pinged) co_return pinged.error();
            next_ping += timings.ping;
            // After a long stall the missed pings are skipped, not sent in a burst. With a period
            // of 20 s, a ping due at 0 s but handled at 45 s would next be due at 20 s, already
            // past, so it moves to 65 s.
            if (next_ping <= now) next_ping = now + timings.ping;
            continue;
        }
        // Rounded up so the read cannot time out just before the ping is due: 0.4 ms left becomes
        // 1 ms. Rounded down, an early timeout would miss the check below and end the run as an
        // error.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_ping - now);
        auto frame = co_await ws->read(wait);
        if (!frame) {
            // The deadline was the ping's own.
            if (frame.error().text == kWsTimedOut && SteadyClock::now() >= next_ping) continue;
            if (ws->closed_by_peer() || frame.error().text == kWsClosed) co_return Error{"stream ended"};
            co_return frame.error();
        }
        if (frame->binary) continue;
        auto message = bybit::read_private_message(frame->data);
        // A message that cannot be parsed ends the run too, with the parser's error.
        if (!message) co_return message.error();
        switch (message->kind) {
            // Skips the announcement and the refresh, so only order and position messages count as
            // account events.
            case bybit::PrivateMessage::Kind::Ignored: continue;
            case bybit::PrivateMessage::Kind::AuthRefused: co_return Error{"auth: " + message->refusal};
            case bybit::PrivateMessage::Kind::Orders: apply_orders(context, message->orders); break;
            case bybit::PrivateMessage::Kind::Positions: apply_positions(context, message->positions); break;
        }
        if (!announced) {
            append_log_line(context.log, "Bybit: события аккаунта идут");
            announced = true;
        }
        // Requested after the rows are changed, once per message however many updates it holds.
        request_refresh(*context.refresh_requested);
    }
}

BybitPrivateStream bybit_private_stream(BybitStreamTimings timings) {
    return [timings](std::shared_ptr<BybitClient> client, PrivateStreamContext context, bool& announced) {
        return run_bybit_private_stream(std::move(client), std::move(context), announced, timings);
    };
}

}  // namespace dudovevo
