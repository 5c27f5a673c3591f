#include "trading/binance_user_stream.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdio>
#include <deque>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "account/order_confirmation.hpp"
#include "account/stream_event_order.hpp"
#include "account/stream_rows.hpp"
#include "core/venue_id.hpp"
#include "venues/binance/user_stream.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using SteadyClock = std::chrono::steady_clock;

// What one socket of the pass gave.
struct Frame {
    std::size_t socket = 0;
    Result<WsMessage> message;
};

// The sockets of one pass, read together: each has a reader of its own that queues what it reads
// and rings the bell, so a frame of one socket never waits for the other.
struct MergedSockets {
    explicit MergedSockets(const asio::any_io_executor& executor) : bell(executor) {}

    std::vector<WebSocket> sockets;
    std::deque<Frame> frames;
    asio::steady_timer bell;
    bool over = false;
};

asio::awaitable<void> read_socket(std::shared_ptr<MergedSockets> pass, std::size_t index) {
    for (;;) {
        auto reading = pass->sockets[index].read();
        Result<WsMessage> message = co_await std::move(reading);
        if (pass->over) co_return;
        const bool failed = !message;
        pass->frames.push_back(Frame{index, std::move(message)});
        pass->bell.cancel();
        if (failed) co_return;
    }
}

// Drops the pass's sockets however the pass ends, abort included: their readers then fail and go.
struct PassEnd {
    std::shared_ptr<MergedSockets> pass;
    ~PassEnd() {
        pass->over = true;
        pass->sockets.clear();
        pass->bell.cancel();
    }
};

// An event at one moment: acceptance, then fills, then the end of the order.
int order_stage(const binance::UserOrderUpdate& order) {
    if (order.status == "NEW") return 0;
    if (order.status == "PARTIALLY_FILLED") return 1;
    return 2;
}

// Applies one event; false when it was a late copy of something older and changed nothing.
bool apply_event(const PrivateStreamContext& context, StreamEventOrder& seen,
                 const binance::UserStreamEvent& event) {
    if (event.kind == binance::UserStreamEvent::Kind::Order) {
        const auto& order = event.order;
        if (!seen.admit("order " + order.order_id, event.event_ms, order_stage(order))) return false;
        const OrderConfirmation confirmation{context.connection_id, order.order_id, order.symbol, order.side,
                                             order.price};
        context.orders->with_rows([&](std::vector<OrderRow>& rows) {
            apply_stream_order(rows, confirmation, binance::stays_listed(order),
                               order.quantity - order.filled);
        });
        return true;
    }
    std::vector<const binance::UserPositionEntry*> fresh;
    for (const auto& entry : event.entries) {
        if (seen.admit("position " + entry.symbol, event.event_ms)) fresh.push_back(&entry);
    }
    if (fresh.empty() && !event.entries.empty()) return false;
    context.positions->with_rows([&](std::vector<PositionRow>& rows) {
        for (const auto* entry : fresh) {
            apply_stream_position_amount(rows, context.connection_id, entry->symbol, entry->amount,
                                         entry->entry_price);
        }
    });
    return true;
}

asio::awaitable<void> pause(std::chrono::milliseconds period) {
    asio::steady_timer timer(co_await asio::this_coro::executor, period);
    co_await timer.async_wait(asio::use_awaitable);  // an abort throws here and ends the task
}

// How one pass ended, for the pause that follows.
enum class PassOutcome { NoSocket, Ended };

asio::awaitable<PassOutcome> run_pass(std::shared_ptr<BinanceClient> client, PrivateStreamContext context,
                                      BinanceStreamTimings timings, std::string listen_key,
                                      bool* status_logged) {
    const auto executor = co_await asio::this_coro::executor;
    auto pass = std::make_shared<MergedSockets>(executor);
    const PassEnd end{pass};
    for (const std::string& base : client->user_stream_bases) {
        const std::string url = base + listen_key;
        auto connecting = connect_websocket(std::string_view(url), stored_id(client->venue), timings.socket);
        auto ws = co_await std::move(connecting);
        if (ws) pass->sockets.push_back(std::move(*ws));  // a socket that fails is left out silently
    }
    if (pass->sockets.empty()) co_return PassOutcome::NoSocket;
    for (std::size_t i = 0; i < pass->sockets.size(); ++i) {
        asio::co_spawn(executor, read_socket(pass, i), [](const std::exception_ptr& failure) {
            if (!failure) return;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "user stream reader failed: %s\n", e.what());
            }
        });
    }

    StreamEventOrder seen;
    std::size_t open = pass->sockets.size();
    auto next_keep_alive = SteadyClock::now() + timings.keep_alive;
    for (;;) {
        // A due keep-alive goes first, so a busy stream never lets the key lapse.
        if (SteadyClock::now() >= next_keep_alive) {
            next_keep_alive += timings.keep_alive;
            // Success or not, the pass goes on: a key that lapsed shows as listenKeyExpired.
            auto extending = binance_create_listen_key(*client, "PUT");
            (void)co_await std::move(extending);
            continue;
        }
        if (pass->frames.empty()) {
            pass->bell.expires_at(next_keep_alive);
            const auto [rung] = co_await pass->bell.async_wait(asio::as_tuple(asio::use_awaitable));
            (void)rung;
            const asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
            if (state.cancelled() != asio::cancellation_type::none) co_return PassOutcome::Ended;
            continue;
        }
        Frame frame = std::move(pass->frames.front());
        pass->frames.pop_front();
        if (!frame.message) {
            // A socket the venue closed leaves the pass; any other failure ends it.
            if (!pass->sockets[frame.socket].closed_by_peer()) co_return PassOutcome::Ended;
            if (--open == 0) co_return PassOutcome::Ended;
            continue;
        }
        // The socket layer answers protocol pings itself; a binary frame carries no event.
        if (frame.message->binary) continue;
        const binance::UserStreamEvent event = binance::read_user_stream_event(frame.message->data);
        switch (event.kind) {
            case binance::UserStreamEvent::Kind::Ignored: continue;
            case binance::UserStreamEvent::Kind::ListenKeyExpired: co_return PassOutcome::Ended;
            case binance::UserStreamEvent::Kind::Order: break;
            case binance::UserStreamEvent::Kind::Account: break;
        }
        if (!*status_logged) {
            append_log_line(context.log, client->label + ": события аккаунта идут");
            *status_logged = true;
        }
        if (apply_event(context, seen, event)) request_refresh(*context.refresh_requested);
    }
}

}  // namespace

asio::awaitable<void> run_binance_user_stream(std::shared_ptr<BinanceClient> client,
                                              PrivateStreamContext context, BinanceStreamTimings timings) {
    // One flag for both status lines: whichever comes first is the task's only one.
    bool status_logged = false;
    for (;;) {
        auto creating = binance_create_listen_key(*client, "POST");
        Result<std::string> key = co_await std::move(creating);
        if (!key) {
            if (!status_logged) {
                append_log_line(context.log, client->label + ": поток событий аккаунта недоступен (" +
                                                 key.error().text + ")");
                status_logged = true;
            }
            co_await pause(timings.after_failed_key);
            continue;
        }
        auto passing = run_pass(client, context, timings, std::move(*key), &status_logged);
        const PassOutcome outcome = co_await std::move(passing);
        co_await pause(outcome == PassOutcome::NoSocket ? timings.without_socket : timings.after_pass);
    }
}

BinanceUserStream binance_user_stream(BinanceStreamTimings timings) {
    return [timings](std::shared_ptr<BinanceClient> client, PrivateStreamContext context) {
        return run_binance_user_stream(std::move(client), std::move(context), timings);
    };
}

}  // namespace dudovevo
