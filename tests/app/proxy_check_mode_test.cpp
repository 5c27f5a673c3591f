#include "diagnostics/proxy_check_mode.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dudovevo_main.hpp"
#include "core/endpoints.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_ws_server.hpp"
#include "support/loopback_proxy_record.hpp"
#include "support/real_proxy.hpp"
#include "support/tcp_echo_server.hpp"
#include "support/temp_home.hpp"
#include "support/test_ca.hpp"
#include "transport/proxy_registry.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;

struct ModeRun {
    int status = -1;
    std::string out;
    std::string err;
};

ModeRun run_main(std::vector<std::string> args) {
    args.insert(args.begin(), "dudovevo");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ModeRun run;
    run.status = dudovevo_main(static_cast<int>(args.size()), argv.data());
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Each test runs in a home of its own; what dudovevo_main installs globally is put back after it.
class ProxyCheckModeTest : public TempHomeTest {
  protected:
    void TearDown() override {
        clear_endpoint_overrides();
        install_proxy_registry({});
    }

    // endpoints.json in the data folder, read by dudovevo_main at start.
    void write_endpoints(const std::vector<std::pair<Endpoint, std::string>>& overrides) {
        std::filesystem::create_directories(temp_home().data_folder());
        std::ofstream file(temp_home().data_folder() / "endpoints.json");
        file << "{";
        for (std::size_t i = 0; i < overrides.size(); ++i) {
            file << (i ? "," : "") << '"' << endpoint_row(overrides[i].first).base << "\":\""
                 << overrides[i].second << '"';
        }
        file << "}";
    }
};

TEST(ParseProxyCheckUrlTest, ReadsTheProbeRecord) {
    struct Case {
        std::string text;
        ProxyKind kind;
        std::string host;
        std::uint16_t port;
        std::string user;
        std::string password;
    };
    const Case cases[] = {
        {"socks5://alice:s3cret@10.0.0.1:1080", ProxyKind::Socks5, "10.0.0.1", 1080, "alice", "s3cret"},
        {"socks5h://proxy.example:9050", ProxyKind::Socks5, "proxy.example", 9050, "", ""},
        {"http://bob:pw@proxy.example:3128", ProxyKind::Http, "proxy.example", 3128, "bob", "pw"},
        {"https://proxy.example:8443", ProxyKind::Http, "proxy.example", 8443, "", ""},
        {"proxy.example:3128", ProxyKind::Http, "proxy.example", 3128, "", ""},  // no scheme: HTTP
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto record = parse_proxy_check_url(c.text);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->id, 1u);
        EXPECT_EQ(record->name, "test");
        EXPECT_EQ(record->kind, c.kind);
        EXPECT_EQ(record->host, c.host);
        EXPECT_EQ(record->port, c.port);
        EXPECT_EQ(record->user, c.user);
        EXPECT_EQ(record->password, c.password);
    }
    EXPECT_EQ(parse_proxy_check_url(""), std::nullopt);
    EXPECT_EQ(parse_proxy_check_url("proxy.example"), std::nullopt);
}

TEST_F(ProxyCheckModeTest, WithoutReadableProxyTextPrintsOnlyTheUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--proxy-check"},
        {"--proxy-check", "not a proxy"},
        {"--proxy-check", "socks5://host-without-port"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ModeRun run = run_main(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "usage: --proxy-check socks5://host:port\n");
    }
}

TEST_F(ProxyCheckModeTest, ChecksTheProxyAndStreamsThroughIt) {
    ScopedCaTrust trust;
    FakeHttpServer echo({.tls = true});
    echo.set_handler([](const RecordedRequest&) { return FakeResponse{.body = R"({"ip":"198.51.100.4"})"}; });
    FakeHttpServer usdm_rest;
    usdm_rest.set_handler([](const RecordedRequest&) {
        return FakeResponse{
            .body =
                R"({"symbols":[)"
                R"({"symbol":"BTCUSDT","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT"},)"
                R"({"symbol":"BTCUSDT_250627","contractType":"CURRENT_QUARTER","status":"TRADING","quoteAsset":"USDT"},)"
                R"({"symbol":"ETHUSDT","contractType":"PERPETUAL","status":"TRADING","quoteAsset":"USDT"}]})"};
    });
    TcpEchoServer spot_stream;
    FakeWsServer usdm_stream;
    WsScript chatty;
    for (int i = 0; i < 7; ++i) chatty.on_accept.push_back(WsAction::text(R"({"e":"aggTrade"})"));
    usdm_stream.set_default_script(chatty);
    write_endpoints({
        {Endpoint::IpEcho, "https://localhost:" + std::to_string(echo.port())},
        {Endpoint::BinanceSpotStream, "ws://127.0.0.1:" + std::to_string(spot_stream.port())},
        {Endpoint::BinanceUsdmRest, "http://127.0.0.1:" + std::to_string(usdm_rest.port())},
        {Endpoint::BinanceUsdmStream, "ws://127.0.0.1:" + std::to_string(usdm_stream.port())},
    });
    const std::string password = "pw-Kd83";
    auto proxy = RealProxy::start(RealProxyProgram::Microsocks, {"alice", password, 0});
    ASSERT_TRUE(proxy) << proxy.error().text;

    const ModeRun run = run_main(
        {"--proxy-check", "socks5://alice:" + password + "@127.0.0.1:" + std::to_string((*proxy)->port())});

    EXPECT_EQ(run.status, 0);
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out << run.err;
    EXPECT_TRUE(lines[0].starts_with("check: работает · внешний IP 198.51.100.4 · ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" мс")) << lines[0];
    EXPECT_EQ(lines[1], "binance REST via proxy: 2 symbols");
    EXPECT_EQ(lines[2], "binance WebSocket via proxy: 5 messages");
    EXPECT_EQ(run.out.find(password), std::string::npos);
    EXPECT_EQ(run.err.find(password), std::string::npos);

    ASSERT_EQ(usdm_rest.requests().size(), 1u);
    EXPECT_EQ(usdm_rest.requests()[0].target, "/fapi/v1/exchangeInfo");
    EXPECT_TRUE((*proxy)->wait_for_log("connected to 127.0.0.1:" + std::to_string(usdm_rest.port()), 5s))
        << (*proxy)->log_text();
    ASSERT_EQ(usdm_stream.handshakes().size(), 1u);
    EXPECT_EQ(usdm_stream.handshakes()[0].target, "/market/stream?streams=btcusdt@aggTrade");
    EXPECT_TRUE((*proxy)->wait_for_log("connected to 127.0.0.1:" + std::to_string(usdm_stream.port()), 5s))
        << (*proxy)->log_text();
}

TEST_F(ProxyCheckModeTest, AnUnreachableProxyStillGivesThreeLines) {
    FakeHttpServer usdm_rest;
    FakeWsServer usdm_stream;
    write_endpoints({
        {Endpoint::BinanceUsdmRest, "http://127.0.0.1:" + std::to_string(usdm_rest.port())},
        {Endpoint::BinanceUsdmStream, "ws://127.0.0.1:" + std::to_string(usdm_stream.port())},
    });
    const ModeRun run = run_main({"--proxy-check", "127.0.0.1:" + std::to_string(closed_port())});
    EXPECT_EQ(run.status, 0);
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("check: не работает: прокси недоступен: ")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("binance REST: ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("binance WebSocket: ")) << lines[2];
    EXPECT_NE(lines[2].find("прокси недоступен"), std::string::npos) << lines[2];
    EXPECT_TRUE(usdm_rest.requests().empty());  // no direct attempt
    EXPECT_TRUE(usdm_stream.handshakes().empty());
}

}  // namespace
}  // namespace dudovevo
