#include "trading/venue_private_stream.hpp"

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdio>
#include <utility>
#include <vector>

#include "transport/gzip.hpp"
#include "venues/dispatch/private_stream_plan.hpp"
#include "venues/private_stream_message.hpp"
#include "venues/venue_labels.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

asio::awaitable<bool> sleep_for(std::chrono::milliseconds pause) {
    asio::steady_timer timer(co_await asio::this_coro::executor, pause);
    const auto [ec] = co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
    co_return !ec;
}

// True once the task was aborted: every wait after that fails, and the run's error is not news.
asio::awaitable<bool> aborted() {
    const asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
    co_return state.cancelled() != asio::cancellation_type::none;
}

bool pauses_after_first_message(VenueId venue) {
    using V = VenueId;
    return venue == V::OkxSwap || venue == V::CdcPerp || venue == V::BitgetUsdt || venue == V::BlofinUsdt ||
           venue == V::MexcUsdt || venue == V::BitunixUsdt || venue == V::BitfinexPerp;
}

// A header value may not hold control characters (a tab aside): a credential with one would split or
// break the handshake request.
bool is_header_value(std::string_view value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
    }
    return true;
}

// The parts of a stream address that may be credentials (a listen key, a token): the path and query
// after the host, and each long query value and path segment on its own, since a layer may quote any
// of them. Short pieces are left, or every "1" of a text would go.
std::vector<std::string> address_secrets(std::string_view url) {
    constexpr std::size_t kShortest = 8;
    std::vector<std::string> out;
    const auto sep = url.find("://");
    const auto start = url.find_first_of("/?", sep == std::string_view::npos ? 0 : sep + 3);
    if (start == std::string_view::npos) return out;
    const std::string_view tail = url.substr(start);
    if (tail.size() > 1) out.emplace_back(tail);
    std::size_t from = 0;
    while (from < tail.size()) {
        const auto end = std::min(tail.find_first_of("/?&=", from + 1), tail.size());
        std::string_view piece = tail.substr(from + 1, end - from - 1);
        if ((tail[from] == '=' || tail[from] == '/') && piece.size() >= kShortest) out.emplace_back(piece);
        from = end;
    }
    return out;
}

std::string without_secrets(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
            text.replace(at, secret.size(), "***");
        }
    }
    return text;
}

// The end of a read as the run reports it.
std::string read_end_text(const WebSocket& ws, const std::string& error) {
    if (ws.closed_by_peer()) return "closed by server";
    // The socket's idle rule: nothing heard, not even the answer to its own ping.
    if (error == "IO error: The socket was closed due to a timeout") return std::string(kWsTimedOut);
    if (error == kWsClosed || error.ends_with("End of file") || error.ends_with("stream truncated")) {
        return "stream ended";
    }
    return error;
}

}  // namespace

std::optional<std::string> handle_private_message(VenueId venue, std::string_view text,
                                                  RefreshFlag& refresh_requested,
                                                  const std::shared_ptr<LogBuffer>& log,
                                                  bool& status_logged) {
    PrivateMessageReading reading = read_private_message(venue, text);
    const std::string label(venue_short_label(venue));
    for (const std::string& error : reading.errors) append_log_line(log, label + ": поток событий: " + error);
    if (reading.account_event) {
        if (!status_logged) {
            append_log_line(log, label + ": события аккаунта идут");
            status_logged = true;
        }
        request_refresh(refresh_requested);
    }
    return std::move(reading.reply);
}

asio::awaitable<Result<void>> run_venue_private_stream(std::shared_ptr<VenueClient> client,
                                                       PrivateStreamContext context, bool& status_logged,
                                                       VenueStreamTimings timings) {
    const VenueId venue = client->venue();
    auto plan = co_await private_stream_plan(*client);
    if (!plan) co_return plan.error();
    const std::vector<std::string> secrets = address_secrets(plan->url);

    WsRequest request{plan->url, {{"User-Agent", std::string(kWsUserAgent)}}};
    for (auto& header : plan->extra_headers) {
        if (!is_header_value(header.second)) co_return Error{"HTTP format error: invalid header field"};
        request.headers.push_back(std::move(header));
    }
    auto ws = co_await connect_websocket(std::move(request), stored_id(venue), timings.socket);
    if (!ws) co_return Error{without_secrets(ws.error().text, secrets)};

    if (venue == VenueId::CdcPerp && !co_await sleep_for(timings.cdc_sign_in_delay))
        co_return Error{"aborted"};
    for (std::size_t i = 0; i < plan->messages.size(); ++i) {
        auto sent = co_await ws->write_text(std::move(plan->messages[i]));
        if (!sent) co_return Error{without_secrets(sent.error().text, secrets)};
        if (i == 0 && pauses_after_first_message(venue) && !co_await sleep_for(timings.after_first_message)) {
            co_return Error{"aborted"};
        }
    }

    // The first tick is taken here: the first keep-alive goes one full period after the messages.
    const auto period = timings.second * static_cast<std::int64_t>(plan->ping_period_s.value_or(3600));
    auto next_tick = Clock::now() + period;
    for (;;) {
        // A due tick goes first, so a busy stream never starves the keep-alive.
        if (Clock::now() >= next_tick) {
            next_tick += period;
            if (next_tick <= Clock::now()) next_tick = Clock::now() + period;
            auto ping = co_await private_keep_alive(*client);
            if (ping) {
                auto sent = co_await ws->write_text(std::move(*ping));
                if (!sent) co_return Error{without_secrets(sent.error().text, secrets)};
            }
            continue;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_tick - Clock::now());
        auto message = co_await ws->read(wait);
        if (!message) {
            if (message.error().text == kWsTimedOut && Clock::now() >= next_tick) continue;
            co_return Error{without_secrets(read_end_text(*ws, message.error().text), secrets)};
        }
        std::optional<std::string> text;
        if (message->binary) {
            text = gunzip_frame(message->data);
            if (!text) continue;  // not gzip, or not text: dropped
        } else {
            text = std::move(message->data);
        }
        auto reply =
            handle_private_message(venue, *text, *context.refresh_requested, context.log, status_logged);
        if (reply) {
            auto sent = co_await ws->write_text(std::move(*reply));
            if (!sent) co_return Error{without_secrets(sent.error().text, secrets)};
        }
    }
}

bool venue_runs_private_stream(VenueId venue) {
    using V = VenueId;
    // The registry's flag is set for the venues whose stream keeps their rows complete; six more run
    // theirs beside the polling.
    if (has_complete_private_stream(venue)) return true;
    return venue == V::CdcPerp || venue == V::MexcUsdt || venue == V::WeexUsdt || venue == V::Hyperliquid ||
           venue == V::BinanceCoinm || venue == V::BitfinexPerp;
}

asio::awaitable<void> venue_private_stream_task(std::shared_ptr<VenueClient> client,
                                                PrivateStreamContext context, VenueStreamTimings timings) {
    if (!venue_runs_private_stream(client->venue())) co_return;
    bool status_logged = false;
    const std::string label(venue_short_label(client->venue()));
    for (;;) {
        Result<void> ended = co_await run_venue_private_stream(client, context, status_logged, timings);
        if (co_await aborted()) co_return;
        if (!ended) {
            // Standard error, not the application log: a stream that keeps failing must not fill it.
            const std::string line = label + " private stream: " + ended.error().text + "\n";
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (!co_await sleep_for(timings.between_runs)) co_return;  // aborted
    }
}

}  // namespace dudovevo
