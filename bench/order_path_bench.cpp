// The way of one click on the ladder to the venue, end to end on loopback: the frame's
// apply_column_results with a buy at a row's price on a Binance USD-M or a Bybit column, whose
// connected client reaches a TLS fake of the venue through the endpoints table, with a catalogue of
// 30,000 instruments. One click in flight at a time; each waits for its task to end before the next.
// Counters: p50/p99 from the call to the fake having read the request's last byte, p50/p99 of the
// GUI thread's time in the call (and the p50 of its own CPU time there: the wall time also counts
// whatever else ran on its core meanwhile), the p50 of the call's catalogue search alone, and the
// connections the fake accepted after the warm-up (0 while the pool keeps its one warm connection).
// The cold runs give the connection a fresh client, so a fresh pool, before each click: every order
// then pays for TCP and TLS.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "ladder/column_ui_result.hpp"
#include "ladder/ladder_column.hpp"
#include "market/order_intent.hpp"
#include "shell/column_housekeeping.hpp"
#include "shell/dudovevo_app.hpp"
#include "support/fake_http_server.hpp"
#include "support/temp_home.hpp"
#include "support/test_ca.hpp"
#include "trading/connection_client.hpp"
#include "venues/instrument_catalog.hpp"

namespace dudovevo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kClicks = 1'000;
constexpr int kWarmUp = 20;
constexpr std::size_t kCatalogRows = 30'000;
constexpr auto kWait = std::chrono::seconds{10};

struct Venue {
    const char* id;
    std::uint32_t connection_id;
};
constexpr Venue kVenues[] = {{"binance_usdm", 1}, {"bybit_linear", 2}};

InstrumentInfo instrument(const char* venue, std::string symbol) {
    InstrumentInfo i;
    i.venue_id = venue;
    i.symbol = std::move(symbol);
    i.price_steps = {"0.1"};
    i.qty_step = "0.001";
    i.min_qty = 0.001;
    i.max_leverage = 100;
    return i;
}

// Half the rows for each venue, the traded symbol last, where a search finds it latest.
void fill_catalog(InstrumentCatalog& catalog) {
    for (const Venue& v : kVenues) {
        std::vector<InstrumentInfo> rows;
        const std::size_t n = kCatalogRows / std::size(kVenues);
        for (std::size_t k = 0; k + 1 < n; ++k)
            rows.push_back(instrument(v.id, "X" + std::to_string(k) + "USDT"));
        rows.push_back(instrument(v.id, "BTCUSDT"));
        catalog.replace_venue_rows(v.id, std::move(rows));
    }
}

FakeResponse venue_reply(const RecordedRequest& r, std::atomic<std::int64_t>& next_id) {
    const std::string id = std::to_string(next_id.fetch_add(1));
    if (r.target.starts_with("/v5/order/create"))
        return FakeResponse{.headers = {{"Content-Type", "application/json"}},
                            .body = R"({"retCode":0,"retMsg":"OK","result":{"orderId":")" + id +
                                    R"(","orderLinkId":""},"retExtInfo":{},"time":1700000000000})"};
    return FakeResponse{
        .headers = {{"Content-Type", "application/json"}},
        .body = R"({"orderId":)" + id + R"(,"symbol":"BTCUSDT","status":"NEW","price":"100.0"})"};
}

void connect(DudovevoApp& app, const Venue& v) {
    auto client = new_connection_client(v.id, Credentials{"bench-key", "bench-secret", ""});
    if (!client) throw std::runtime_error("no client");
    app.trading.connection_clients.insert_or_assign(v.connection_id, *client);
}

// The loopback venue, the application state without a window and the two connected columns.
struct Bench {
    Bench() {
        server.set_handler([this](const RecordedRequest& r) { return venue_reply(r, next_id); });
        const std::string base = "https://localhost:" + std::to_string(server.port());
        if (!set_endpoint_overrides({{std::string(endpoint_row(Endpoint::BinanceUsdmRest).base), base},
                                     {std::string(endpoint_row(Endpoint::BybitRest).base), base}}))
            throw std::runtime_error("endpoint overrides refused");
        fill_catalog(*app.instruments);
        for (const Venue& v : kVenues) {
            ConnectionProfile c;
            c.id = v.connection_id;
            c.exchange = v.id;
            c.name = v.id;
            c.enabled = true;
            app.connections.push_back(c);
            connect(app, v);
            LadderColumn column = open_column(v.connection_id, v.id, "BTCUSDT", "0.1");
            column.size_text = "0.002";
            app.columns.push_back(std::move(column));
        }
    }
    ~Bench() {
        app.columns.clear();
        clear_endpoint_overrides();
    }

    // One click on the column and its task to the end. The times: call to the fake's receipt of the
    // last byte, and the call itself.
    struct Times {
        double receipt_us;
        double gui_us;
        double gui_cpu_us;  // the thread's own CPU time in the call: without the time others ran on its core
        double lookup_us;   // the catalogue search the call makes, timed alone
    };
    Times click(std::size_t column) {
        const ConnectionClient client = app.trading.connection_clients.at(app.columns[column].connection_id);
        app.log = std::make_shared<LogBuffer>();
        std::vector<ColumnUiResult> results(app.columns.size());
        results[column].place_order = {OrderIntent::BuyOpen, 100.0};
        const double cpu_start = thread_cpu_us();
        const auto start = Clock::now();
        apply_column_results(app, results);
        const auto returned = Clock::now();
        const double cpu_used = thread_cpu_us() - cpu_start;
        if (!server.wait_for_requests(orders_sent + 1, kWait))
            throw std::runtime_error("no order at the venue");
        const RecordedRequest order = server.requests().at(orders_sent++);
        // The task is over once its line is out and it has let go of the client (the application's
        // reference and this one stay), so the next click does not share the cores with its tail.
        const auto deadline = Clock::now() + kWait;
        while (app.log->lines().empty() || holders(client) > 2) {
            if (Clock::now() > deadline) throw std::runtime_error("the task did not end");
            std::this_thread::yield();
        }
        // A refused order would time another road.
        if (!app.log->lines().front().ends_with("(NEW)")) throw std::runtime_error(app.log->lines().front());
        // The rows the orders left would only lengthen the next reconciliation.
        app.orders->with_rows([](std::vector<OrderRow>& rows) { rows.clear(); });
        const auto lookup_start = Clock::now();
        benchmark::DoNotOptimize(app.instruments->find(app.columns[column].venue_id, "BTCUSDT"));
        const auto lookup_end = Clock::now();
        const auto us = [](Clock::duration d) {
            return std::chrono::duration<double, std::micro>(d).count();
        };
        return {us(order.arrived - start), us(returned - start), cpu_used, us(lookup_end - lookup_start)};
    }

    static double thread_cpu_us() {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    }

    static long holders(const ConnectionClient& client) {
        return std::visit([](const auto& p) { return p.use_count(); }, client.variant());
    }

    int accepted_connections() const {
        int n = 0;
        for (const RecordedRequest& r : server.requests()) n = std::max(n, r.connection + 1);
        return n;
    }

    TempHome home;
    ScopedCaTrust trust;
    FakeHttpServer server{LoopbackOptions{.tls = true, .max_lifetime = std::chrono::hours{1}}};
    std::atomic<std::int64_t> next_id{1'000'000};
    std::size_t orders_sent = 0;
    Runtime runtime{2};
    DudovevoApp app{runtime};
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

// range(0): the column (0 Binance, 1 Bybit); range(1): 1 for a fresh client before every click.
void BM_order_path(benchmark::State& state) {
    const auto column = static_cast<std::size_t>(state.range(0));
    const bool cold = state.range(1) != 0;
    Bench b;
    for (int i = 0; i < kWarmUp; ++i) b.click(column);
    const int warm_connections = b.accepted_connections();
    std::vector<double> receipt, gui, gui_cpu, lookup;
    for (auto _ : state) {
        for (int i = 0; i < kClicks; ++i) {
            if (cold) {
                connect(b.app, kVenues[column]);
                // The fake's side of the dropped connection ends before the click.
                std::this_thread::sleep_for(std::chrono::milliseconds{1});
            }
            const Bench::Times t = b.click(column);
            receipt.push_back(t.receipt_us);
            gui.push_back(t.gui_us);
            gui_cpu.push_back(t.gui_cpu_us);
            lookup.push_back(t.lookup_us);
        }
    }
    state.counters["receipt_p50_us"] = percentile(receipt, 0.50);
    state.counters["receipt_p99_us"] = percentile(receipt, 0.99);
    state.counters["gui_p50_us"] = percentile(gui, 0.50);
    state.counters["gui_p99_us"] = percentile(gui, 0.99);
    state.counters["gui_cpu_p50_us"] = percentile(gui_cpu, 0.50);
    state.counters["lookup_p50_us"] = percentile(lookup, 0.50);
    state.counters["new_connections"] = b.accepted_connections() - warm_connections;
}

BENCHMARK(BM_order_path)
    ->ArgNames({"bybit", "cold"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace dudovevo
