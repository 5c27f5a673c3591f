/*
 * Tests a proxy in three steps and prints the outcome of each. The proxy text becomes a record,
 * the record is installed as the proxy of one venue, and a single task then runs the proxy check,
 * a REST request and a stream read in turn. A failed step prints its error and does not stop the
 * steps after it. Installing the record must come before the task, because the REST and stream
 * steps are not handed the record and depend on the registry.
 */
#include "diagnostics/proxy_check_mode.hpp"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "core/endpoints.hpp"
#include "core/result.hpp"
#include "core/task.hpp"
#include "core/venue_id.hpp"
#include "transport/proxy_check.hpp"
#include "transport/proxy_map.hpp"
#include "transport/proxy_registry.hpp"
#include "transport/proxy_url.hpp"
#include "transport/websocket.hpp"
#include "venues/binance/proxy_check_target.hpp"
#include "venues/dispatch/instrument_list.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;

constexpr VenueId kVenue = VenueId::BinanceUsdm;
constexpr std::string_view kStreamPath = "/market/stream?streams=btcusdt@aggTrade";
constexpr int kStreamMessages = 5;
// One budget for all messages together, not a time-out for each.
constexpr std::chrono::milliseconds kStreamWindow{6'000};

// One write per line, flushed, so the lines come out as each step ends.
void print_line(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// The instrument list stands in for any REST call: it is public and goes through the venue's client.
asio::awaitable<Result<std::size_t>> binance_rest_symbol_count() {
    auto rows = co_await load_instrument_list(VenueId::BinanceUsdm);
    if (!rows) co_return rows.error();
    co_return rows->size();
}

asio::awaitable<void> stream_probe() {
    // The venue id passed along with the address is the same one the proxy is registered under; a
    // different id would not match that entry.
    const std::string url =
        std::string(endpoint_row(Endpoint::BinanceUsdmStream).base) + std::string(kStreamPath);
    auto ws = co_await connect_websocket(url, stored_id(kVenue));
    if (!ws) {
        print_line("binance WebSocket: " + ws.error().text);
        co_return;
    }
    // The window opens once the connection stands, so a slow handshake through the proxy does not
    // use it up.
    const auto connected = std::chrono::steady_clock::now();
    int count = 0;
    while (count < kStreamMessages) {
        // The remaining time is worked out anew before each read: after 2.5 s of the 6 s, the next
        // read may take 3500 ms. The cast drops fractions, so less than one millisecond left ends
        // the loop.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            kStreamWindow - (std::chrono::steady_clock::now() - connected));
        if (left <= std::chrono::milliseconds::zero()) break;
        // A time-out, the end of the stream and a failure all end the count.
        if (!co_await ws->read(left)) break;
        ++count;
    }
    print_line("binance WebSocket via proxy: " + std::to_string(count) + " messages");
    (void)co_await ws->close();
}

// The record is taken by value, so the coroutine keeps its own copy across its suspensions.
asio::awaitable<void> probe(ProxyRecord record) {
    auto check = co_await check_proxy(record, proxy_check_stream_base());
    print_line("check: " + (check ? *check : check.error().text));

    auto rest = co_await binance_rest_symbol_count();
    print_line(rest ? "binance REST via proxy: " + std::to_string(*rest) + " symbols"
                    : "binance REST: " + rest.error().text);

    co_await stream_probe();
}

}  // namespace

std::optional<ProxyRecord> parse_proxy_check_url(std::string_view text) {
    auto parts = parse_proxy_url(text);
    if (!parts) return std::nullopt;
    ProxyRecord record;
    // Id and name are fixed placeholders, as this record is built from typed text and not from a
    // stored list.
    record.id = 1;
    record.name = "test";
    record.kind = parts->kind.value_or(ProxyKind::Http);
    record.host = std::move(parts->host);
    record.port = parts->port;
    record.user = std::move(parts->user);
    record.password = std::move(parts->password);
    return record;
}

void run_proxy_check_mode(Runtime& rt, const ProxyRecord& record) {
    ProxyMap only_binance;
    // The map holds this single entry, keyed by the venue's stored id.
    only_binance.emplace(std::string(stored_id(kVenue)), record);
    install_proxy_registry(std::move(only_binance));
    run_until_complete(rt, "proxy-check", probe(record));
}

int proxy_check_mode(Runtime& rt, std::span<const std::string> args) {
    // The size check comes first because the option may stand alone; missing and unreadable proxy
    // text then both end in the usage line.
    const auto record = args.size() > 1 ? parse_proxy_check_url(args[1]) : std::nullopt;
    if (!record) {
        print_line("usage: --proxy-check socks5://host:port");
        return 0;
    }
    run_proxy_check_mode(rt, *record);
    return 0;
}

}  // namespace dudovevo
