/*
 * Runs one long scenario with two real SOCKS5 proxies and fake venue servers on this machine. A
 * connection and its column first go through proxy A, then the connection is pointed at proxy B
 * and the settings are applied. The proof comes from the proxies' own logs: B has to show new
 * tunnels for the stream, the snapshot and a signed request, and A must show none after the
 * switch. Each wait for a log line fixes a point in time that the later counts rely on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/endpoints.hpp"
#include "core/task.hpp"
#include "sessions/binance_session.hpp"
#include "shell/app_fixture.hpp"
#include "shell/column_feeds.hpp"
#include "shell/connecting.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"
#include "support/real_proxy.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

// Finishes at once. It takes the place of the private stream, whose tunnels would otherwise blur
// the counts in the proxies' logs.
boost::asio::awaitable<void> nothing() { co_return; }

std::size_t count_of(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// True once the proxy's log holds `needle` at least `count` times.
bool wait_for_count(const RealProxy& proxy, const std::string& needle, std::size_t count) {
    // Up to 1000 looks with 10 ms between them, so it gives up after roughly ten seconds.
    for (int i = 0; i < 1000; ++i) {
        if (count_of(proxy.log_text(), needle) >= count) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

ProxyRecord socks(std::uint32_t id, std::string name, unsigned short port) {
    return ProxyRecord{.id = id,
                       .name = std::move(name),
                       .kind = ProxyKind::Socks5,
                       .host = "127.0.0.1",
                       .port = port,
                       .user = "",
                       .password = ""};
}

// A Binance connection and its column behind SOCKS5 proxy A, moved to proxy B: real proxies and a
// fake venue, all on this machine.
TEST_F(AppTest, AMovedConnectionTunnelsItsStreamAndSignedRequestsThroughTheNewProxyOnly) {
    FakeHttpServer rest;
    rest.set_handler([](const RecordedRequest& r) {
        // A depth snapshot keeps the column's feed content, so it makes no new connections of its own.
        if (r.target.starts_with("/fapi/v1/depth"))
            return FakeResponse{.body = R"({"lastUpdateId":1,"bids":[],"asks":[]})"};
        return FakeResponse{.body = "{}"};
    });
    FakeWsServer stream;
    ASSERT_TRUE(set_endpoint_overrides({
        {std::string(endpoint_row(Endpoint::BinanceUsdmRest).base),
         "http://127.0.0.1:" + std::to_string(rest.port())},
        {std::string(endpoint_row(Endpoint::BinanceUsdmStream).base),
         "ws://127.0.0.1:" + std::to_string(stream.port())},
    }));
    auto a = RealProxy::start(RealProxyProgram::Microsocks, {});
    ASSERT_TRUE(a) << a.error().text;
    auto b = RealProxy::start(RealProxyProgram::Microsocks, {});
    ASSERT_TRUE(b) << b.error().text;
    // The two servers differ only in their port, so the port in the log line tells a stream tunnel
    // from a REST one.
    const std::string to_rest = "connected to 127.0.0.1:" + std::to_string(rest.port());
    const std::string to_stream = "connected to 127.0.0.1:" + std::to_string(stream.port());

    app_.trading.starters.private_stream = [](Runtime& rt, const ConnectionClient&, PrivateStreamContext) {
        return spawn(rt, "quiet stream", nothing());
    };
    app_.trading.starters.verify_keys = nullptr;
    app_.proxies = {socks(1, "A", (*a)->port()), socks(2, "B", (*b)->port())};
    ConnectionProfile c;
    c.id = 1;
    c.exchange = "binance_usdm";
    c.name = "main";
    c.enabled = true;
    c.proxy = 1;
    c.proxy_on = true;
    app_.connections = {c};
    // Keyed by the connection's id. The first text is the one expected in the request header
    // further down.
    app_.credentials = {{1, {"key", "secret", ""}}};
    settings_changed(app_);
    connect_saved_connections(app_);
    app_.columns.push_back(open_column(1, "binance_usdm", "BTCUSDT", "0.1"));
    run_feed_request(app_.columns.back(), runtime_);
    // Both kinds of tunnel must have gone through A before the move; otherwise A's silence
    // afterwards would prove nothing.
    ASSERT_TRUE((*a)->wait_for_log(to_stream, 10s)) << (*a)->log_text();
    ASSERT_TRUE((*a)->wait_for_log(to_rest, 10s)) << (*a)->log_text();

    app_.connections[0].proxy = 2;
    settings_changed(app_);
    // The log only grows, so its present length marks the switch. The last check reads A's log
    // from here on.
    const std::size_t a_before = (*a)->log_text().size();

    // The column's new feed: its stream, then its snapshot, through B.
    EXPECT_TRUE((*b)->wait_for_log(to_stream, 10s)) << (*b)->log_text();
    ASSERT_TRUE(wait_for_count(**b, to_rest, 1)) << (*b)->log_text();
    // Counted only after the snapshot's tunnel has appeared. Counted earlier, that tunnel could
    // arrive late and pass for the one of the signed request.
    const std::size_t b_rest = count_of((*b)->log_text(), to_rest);
    // Fetched after the move, because a pointer taken before it could be a client still tied to A.
    const auto client = app_.trading.connection_clients.at(1).binance_client();
    ASSERT_TRUE(client);
    run_until_complete(runtime_, "signed",
                       [](std::shared_ptr<BinanceClient> bn) -> boost::asio::awaitable<void> {
                           auto reply = co_await binance_signed_request(*bn, "GET", "/fapi/v2/account", "");
                           EXPECT_TRUE(reply) << reply.error().text;
                       }(client));
    const auto requests = rest.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_TRUE(requests.back().target.starts_with("/fapi/v2/account?timestamp=")) << requests.back().target;
    EXPECT_EQ(requests.back().header("X-MBX-APIKEY"), "key");
    // The reconnected client's signed request opened its own tunnel through B.
    EXPECT_TRUE(wait_for_count(**b, to_rest, b_rest + 1)) << (*b)->log_text();
    EXPECT_EQ((*a)->log_text().substr(a_before).find("connected to"), std::string::npos) << (*a)->log_text();

    // app_ belongs to the fixture and outlives the fakes and proxies of this test, so whatever
    // still uses them is dropped here, before the overrides are cleared.
    app_.columns.clear();
    app_.trading.connection_clients.clear();
    clear_endpoint_overrides();
}

}  // namespace
}  // namespace dudovevo
