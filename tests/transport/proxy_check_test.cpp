/*
 * Checks the one-line Russian verdict of the proxy check by running it through real proxy programs
 * and scripted fakes on loopback. Endpoint overrides send the IP echo to a TLS fake and the stream
 * host to a local port, and the fixture then drives the check coroutine to its end on its own
 * Runtime. A test that needs the overrides sets them before it calls check(), because the stream
 * endpoint is looked up inside the coroutine. A working proxy comes back as the value of the
 * Result, a failing one as its error text.
 */
#include "transport/proxy_check.hpp"

#include <gtest/gtest.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "core/endpoints.hpp"
#include "core/runtime.hpp"
#include "core/task.hpp"
#include "support/fake_http_server.hpp"
#include "support/fake_proxy.hpp"
#include "support/loopback_proxy_record.hpp"
#include "support/real_proxy.hpp"
#include "support/tcp_echo_server.hpp"
#include "support/test_ca.hpp"

namespace dudovevo {
namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// From the range reserved for documentation, so it cannot be this machine's own outside address:
// seeing it in the line proves that it came from the echo's body. The bodies in the cases below
// spell it out again and must match.
constexpr std::string_view kEchoIp = "203.0.113.7";
// Follows "мс" directly, so it carries its own leading space and separator.
constexpr std::string_view kNoTunnel = " · но туннель для WebSocket не открылся";

// An HTTP CONNECT proxy that answers its first connection with `first_answer` and lets every later
// one through (to nowhere: it holds the line open). With it a check's request fails while the proxy
// itself is alive.
class FlakyConnectProxy {
  public:
    // Port 0 lets the system pick a free one. The acceptor already listens when the constructor
    // returns, so a client may connect before the thread has started to serve.
    explicit FlakyConnectProxy(std::string first_answer)
        : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)),
          first_(std::move(first_answer)) {
        // Spawned before the thread starts: run_for returns at once on a context that has no work.
        asio::co_spawn(io_, accept_loop(), asio::detached);
        thread_ = std::thread([this] { io_.run_for(30s); });
    }
    ~FlakyConnectProxy() {
        // stop() makes run_for return although connections are still held open. The join has to
        // come before the members go, since the thread uses them, and destroying a joinable
        // std::thread ends the process.
        io_.stop();
        thread_.join();
    }
    FlakyConnectProxy(const FlakyConnectProxy&) = delete;
    FlakyConnectProxy& operator=(const FlakyConnectProxy&) = delete;

    unsigned short port() const { return acceptor_.local_endpoint().port(); }

  private:
    // Each connection is served by a coroutine of its own and not awaited here, so a client that
    // keeps its first connection open can still get a second one accepted.
    asio::awaitable<void> accept_loop() {
        constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
        for (bool first = true;; first = false) {
            auto [ec, socket] = co_await acceptor_.async_accept(use_tuple);
            if (ec) co_return;
            // The answer is passed by value, so it lives in serve's frame after this pass of the
            // loop is over.
            asio::co_spawn(io_, serve(std::move(socket), first ? first_ : "HTTP/1.1 200 OK\r\n\r\n"),
                           asio::detached);
        }
    }

    // Answers once the blank line that ends the CONNECT head has arrived; a client that leaves
    // earlier gets nothing. The socket belongs to this frame, so returning closes it.
    static asio::awaitable<void> serve(tcp::socket socket, std::string answer) {
        constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
        std::string head;
        auto [read_ec, n] =
            co_await asio::async_read_until(socket, asio::dynamic_buffer(head), "\r\n\r\n", use_tuple);
        if (read_ec) co_return;
        co_await asio::async_write(socket, asio::buffer(answer), use_tuple);
        char byte = 0;
        co_await socket.async_read_some(asio::buffer(&byte, 1), use_tuple);  // until the client goes
    }

    // Declared first and so destroyed last, because the acceptor is bound to it.
    asio::io_context io_;
    tcp::acceptor acceptor_;
    std::string first_;
    std::thread thread_;
};

// The IP echo goes to a TLS fake, the stream host to a loopback port, as if they were the real ones.
void point_endpoints_at(unsigned short echo_port, unsigned short stream_port) {
    // The echo is reached by the name "localhost", which the TestCa server certificate covers. A
    // failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(set_endpoint_overrides({
        {std::string(endpoint_row(Endpoint::IpEcho).base), "https://localhost:" + std::to_string(echo_port)},
        {std::string(endpoint_row(Endpoint::BinanceSpotStream).base),
         "ws://127.0.0.1:" + std::to_string(stream_port)},
    }));
}

// "работает · внешний IP {ip} · {ms} мс{suffix}"; the milliseconds, or none when the line differs.
std::optional<long> working_ms(const std::string& line, std::string_view ip, std::string_view suffix) {
    // The size check refuses a head and tail that overlap as well as a line with nothing between
    // them, so stol is not given an empty string. With ip "?" and no suffix, "работает · внешний
    // IP ? · 52 мс" gives 52. A line that ends in kNoTunnel does not match an empty suffix, so an
    // unexpected tunnel failure shows up too.
    const std::string head = "работает · внешний IP " + std::string(ip) + " · ";
    const std::string tail = " мс" + std::string(suffix);
    if (!line.starts_with(head) || !line.ends_with(tail) || line.size() <= head.size() + tail.size()) {
        return std::nullopt;
    }
    const std::string digits = line.substr(head.size(), line.size() - head.size() - tail.size());
    // stol would accept a sign or leading spaces; this does not.
    if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stol(digits);
}

class ProxyCheckTest : public ::testing::Test {
  protected:
    // Runs after a failed ASSERT as well, so one test's overrides do not reach the next.
    void TearDown() override { clear_endpoint_overrides(); }

    // The coroutine writes its result through a pointer to a local here. If it ended without doing
    // so, the empty optional becomes an error with a text of its own.
    Result<std::string> check(const ProxyRecord& record) {
        std::optional<Result<std::string>> out;
        run_until_complete(runtime_, "check", run_check(record, &out));
        return out ? std::move(*out) : Result<std::string>(Error{"the check did not finish"});
    }

    // Takes the record by value, so the coroutine frame holds its own copy and not a reference
    // into the caller.
    static asio::awaitable<void> run_check(ProxyRecord record, std::optional<Result<std::string>>* out) {
        out->emplace(co_await check_proxy(std::move(record), endpoint(Endpoint::BinanceSpotStream)));
    }

    Runtime runtime_{2};
};

// A refused tunnel or an unreadable echo reply still counts as a working proxy: the first adds a
// suffix, the second puts "?" in place of the address.
TEST_F(ProxyCheckTest, AWorkingProxyReportsTheEchoedAddressAndTheTime) {
    struct Case {
        const char* name;
        RealProxyProgram program;
        ProxyKind kind;
        std::string user;
        std::string password;
        bool proxy_allows_only_the_echo = false;  // tinyproxy with one ConnectPort
        bool stream_listens = true;
        std::string echo_body = R"({"ip":"203.0.113.7"})";
        std::string ip = std::string(kEchoIp);
        bool tunnel_fails = false;
    };
    // Fields left out keep their defaults, so a case that sets tunnel_fails must spell out all
    // those before it. In the blocked case the stream does listen, which leaves the proxy's port
    // rule as the one thing in the way.
    const Case cases[] = {
        {"microsocks", RealProxyProgram::Microsocks, ProxyKind::Socks5, "", ""},
        {"microsocks with login", RealProxyProgram::Microsocks, ProxyKind::Socks5, "alice", "s3cret"},
        {"tinyproxy", RealProxyProgram::Tinyproxy, ProxyKind::Http, "", ""},
        {"tinyproxy with login", RealProxyProgram::Tinyproxy, ProxyKind::Http, "alice", "s3cret"},
        {"stream port blocked by the proxy", RealProxyProgram::Tinyproxy, ProxyKind::Http, "", "", true, true,
         R"({"ip":"203.0.113.7"})", std::string(kEchoIp), true},
        {"nothing listens on the stream host", RealProxyProgram::Microsocks, ProxyKind::Socks5, "", "", false,
         false, R"({"ip":"203.0.113.7"})", std::string(kEchoIp), true},
        {"echo reply is not JSON", RealProxyProgram::Microsocks, ProxyKind::Socks5, "", "", false, true,
         "203.0.113.7", "?"},
        {"echo ip is not a text", RealProxyProgram::Microsocks, ProxyKind::Socks5, "", "", false, true,
         R"({"ip":5})", "?"},
    };
    ScopedCaTrust trust;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer echo({.tls = true});
        echo.set_handler(
            [&c](const RecordedRequest&) { return FakeResponse{.body = c.echo_body, .delay = 50ms}; });
        std::optional<TcpEchoServer> stream;
        if (c.stream_listens) stream.emplace();
        const unsigned short stream_port = stream ? stream->port() : closed_port();
        point_endpoints_at(echo.port(), stream_port);

        // Started after the echo, whose port goes into the proxy's settings when that is the one
        // port allowed.
        auto proxy = RealProxy::start(
            c.program, {c.user, c.password, c.proxy_allows_only_the_echo ? echo.port() : (unsigned short)0});
        ASSERT_TRUE(proxy) << proxy.error().text;
        auto line = check(loopback_proxy(c.kind, (*proxy)->port(), c.user, c.password));
        ASSERT_TRUE(line) << line.error().text << "\n" << (*proxy)->log_text();

        const auto ms = working_ms(*line, c.ip, c.tunnel_fails ? kNoTunnel : "");
        ASSERT_TRUE(ms) << *line;
        EXPECT_GE(*ms, 50);  // the echo's delay before its head
        EXPECT_LT(*ms, 15'000);
        // The echo server is new for each case, so this counts the requests of a single check.
        ASSERT_EQ(echo.requests().size(), 1u);
        EXPECT_EQ(echo.requests()[0].method, "GET");
        EXPECT_EQ(echo.requests()[0].target, "/?format=json");
    }
}

TEST_F(ProxyCheckTest, AFailingProxyIsReportedInItsOwnWordsOrTheRequests) {
    // Longer than the 91 letters that fit, so the line has to be cut.
    const std::string long_reason = [] {
        std::string s;
        for (int i = 0; i < 150; ++i) s += "ж";
        return s;
    }();
    // 13 characters of "не работает: ", then 120 of the request's error: the tunnel's refusal with
    // its status line, "прокси отказал: HTTP/1.1 403 " (29 characters) and 91 of the reason.
    const std::string cut_line = [] {
        // The limit counts characters, not bytes. In UTF-8 the 29 characters before the reason
        // take 42 bytes, so a limit of 120 bytes would leave room for 39 two-byte letters instead
        // of 91.
        std::string s = "не работает: прокси отказал: HTTP/1.1 403 ";
        for (int i = 0; i < 91; ++i) s += "ж";
        return s;
    }();

    FakeProxy refuses_login({ProxyStep::read_until("\r\n\r\n"),
                             ProxyStep::write("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n")});
    FlakyConnectProxy flaky("HTTP/1.1 403 " + long_reason + "\r\n\r\n");
    auto socks = RealProxy::start(RealProxyProgram::Microsocks, {});
    ASSERT_TRUE(socks) << socks.error().text;
    // Must outlive the cases, which hold a pointer to it.
    const TestCa untrusted = TestCa::make_untrusted();

    struct Case {
        const char* name;
        ProxyRecord record;
        std::string line;  // exact, or the start when `prefix_only`
        bool prefix_only = false;
        const TestCa* echo_ca = nullptr;  // the echo's certificate authority; null: the trusted one
    };
    const Case cases[] = {
        {"proxy refuses the login", loopback_proxy(ProxyKind::Http, refuses_login.port(), "alice", "wrong"),
         "не работает: прокси: неверный логин или пароль"},
        {"nothing listens", loopback_proxy(ProxyKind::Socks5, closed_port()),
         "не работает: прокси недоступен: ", true},
        {"request fails behind a live proxy", loopback_proxy(ProxyKind::Http, flaky.port()), cut_line},
        {"echo certificate not trusted", loopback_proxy(ProxyKind::Socks5, (*socks)->port()),
         "не работает: tls handshake failed: ", true, &untrusted},
    };
    ScopedCaTrust trust;
    TcpEchoServer stream;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHttpServer echo({.tls = true, .ca = c.echo_ca});
        // The echo would answer properly, so each failure comes from the proxy or from the TLS
        // handshake.
        echo.set_handler([](const RecordedRequest&) { return FakeResponse{.body = R"({"ip":"1.1.1.1"})"}; });
        point_endpoints_at(echo.port(), stream.port());
        auto line = check(c.record);
        ASSERT_FALSE(line) << *line;
        if (c.prefix_only) {
            EXPECT_TRUE(line.error().text.starts_with(c.line)) << line.error().text;
        } else {
            EXPECT_EQ(line.error().text, c.line);
        }
        // "wrong" is the password of the first case; it must not leak into the text shown.
        EXPECT_EQ(line.error().text.find("wrong"), std::string::npos);
    }
}

TEST_F(ProxyCheckTest, TheTaskStoresItsLineUnderTheProxyId) {
    auto results = std::make_shared<ProxyCheckResults>();
    ProxyRecord record = loopback_proxy(ProxyKind::Socks5, closed_port());
    record.id = 42;                         // apart from the other proxies' 7 and 8
    // The task has to replace this entry and clear its checking flag.
    results->store(record.id, {true, ""});  // what the settings window does before it spawns the task
    results->store(7, {false, "работает · внешний IP 1.1.1.1 · 10 мс"});

    run_until_complete(runtime_, "proxy check",
                       proxy_check_task(record, endpoint(Endpoint::BinanceSpotStream), results));

    const auto entry = results->find(record.id);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->checking);
    EXPECT_TRUE(entry->text.starts_with("не работает: прокси недоступен: ")) << entry->text;
    // Still two entries: the task overwrote its own and added none.
    EXPECT_EQ(results->snapshot().size(), 2u);
    EXPECT_EQ(results->find(8), std::nullopt);
}

}  // namespace
}  // namespace dudovevo
