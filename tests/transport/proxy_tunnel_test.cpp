#include "transport/proxy_tunnel.hpp"

#include <gtest/gtest.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_proxy.hpp"
#include "support/loopback_proxy_record.hpp"
#include "support/real_proxy.hpp"
#include "support/real_proxy_cases.hpp"
#include "support/tcp_echo_server.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// No wait of these tests lasts longer than this.
constexpr auto kTestLimit = 15s;
// Short enough to keep the time-out tests quick, long enough for a loopback exchange.
constexpr TunnelTimeouts kQuick{300ms, 300ms};

constexpr std::string_view kNoAnswer = "прокси не отвечает";
constexpr std::string_view kNotSocks5 = "это не SOCKS5-прокси";
constexpr std::string_view kUnsupportedLogin = "прокси требует вход, который не поддерживается";
constexpr std::string_view kBadLogin = "прокси: неверный логин или пароль";
constexpr std::string_view kStrangeReply = "непонятный ответ прокси";
constexpr std::string_view kDropped = "прокси оборвал соединение";
constexpr std::string_view kTooLong = "прокси: логин, пароль или адрес длиннее 255 байт";

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

asio::awaitable<void> run_tunnel(std::optional<Result<tcp::socket>>* out, ProxyRecord proxy, std::string host,
                                 std::uint16_t port, TunnelTimeouts timeouts) {
    out->emplace(co_await open_proxy_tunnel(proxy, std::move(host), port, timeouts));
}

// Runs one open_proxy_tunnel to its end on `io`; the stream it returns is bound to `io`.
Result<tcp::socket> open_tunnel(asio::io_context& io, const ProxyRecord& proxy, std::string host,
                                std::uint16_t port, TunnelTimeouts timeouts = {}) {
    std::optional<Result<tcp::socket>> result;
    asio::co_spawn(io, run_tunnel(&result, proxy, std::move(host), port, timeouts), [](std::exception_ptr e) {
        if (e) ADD_FAILURE() << "the tunnel threw";
    });
    io.restart();
    io.run_for(kTestLimit);
    if (!result) return Error{"the tunnel did not finish"};
    return std::move(*result);
}

// The next `count` bytes of the stream, or the error in angle brackets.
std::string read_exactly(asio::io_context& io, tcp::socket& socket, std::size_t count) {
    std::string data(count, '\0');
    std::optional<boost::system::error_code> outcome;
    asio::async_read(socket, asio::buffer(data),
                     [&](const boost::system::error_code& ec, std::size_t) { outcome = ec; });
    io.restart();
    io.run_for(kTestLimit);
    if (!outcome) {
        socket.close();
        io.restart();
        io.run();
        return "<no data in time>";
    }
    return *outcome ? "<" + outcome->message() + ">" : data;
}

std::string error_of(const Result<tcp::socket>& result) {
    return result ? std::string("<tunnel opened>") : result.error().text;
}

// One exchange of a SOCKS5 handshake: what the client must send, and the fake's answer.
struct Exchange {
    std::string sent;
    std::string reply;
};

std::vector<ProxyStep> script_of(const std::vector<Exchange>& exchanges) {
    std::vector<ProxyStep> script;
    for (const Exchange& e : exchanges) {
        script.push_back(ProxyStep::read(e.sent.size()));
        script.push_back(ProxyStep::write(e.reply));
    }
    script.push_back(ProxyStep::hold());
    return script;
}

const std::string kGreeting = bytes({5, 1, 0});
const std::string kGreetingWithLogin = bytes({5, 2, 0, 2});
// CONNECT example.com:443, always as a domain name.
const std::string kConnectExample = bytes({5, 1, 0, 3, 11}) + "example.com" + bytes({0x01, 0xBB});
const std::string kBoundIpv4 = bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x90});

TEST(ProxyTunnelTest, Socks5HandshakeSendsExactBytesAndLeavesTargetBytesInStream) {
    const std::string long_host(255, 'a');
    struct Case {
        const char* name;
        std::string user;
        std::string password;
        std::string host;
        std::uint16_t port;
        std::vector<Exchange> exchanges;
    };
    const Case cases[] = {
        {"no login, host name",
         "",
         "",
         "example.com",
         443,
         {{kGreeting, bytes({5, 0})}, {kConnectExample, kBoundIpv4 + "HELLO"}}},
        {"login offered and taken",
         "alice",
         "s3cret",
         "example.com",
         443,
         {{kGreetingWithLogin, bytes({5, 2})},
          {bytes({1, 5}) + "alice" + bytes({6}) + "s3cret", bytes({1, 0})},
          {kConnectExample, kBoundIpv4 + "HELLO"}}},
        // An IP address text still goes as a domain name; the bound name's 1 + 9 + 2 bytes are dropped.
        {"IP target, bound name",
         "",
         "",
         "127.0.0.1",
         8080,
         {{kGreeting, bytes({5, 0})},
          {bytes({5, 1, 0, 3, 9}) + "127.0.0.1" + bytes({0x1F, 0x90}),
           bytes({5, 0, 0, 3, 9}) + "bound.one" + bytes({0, 80}) + "HELLO"}}},
        // The login reply's version byte is not looked at; an IPv6 bound address is 16 + 2 bytes.
        {"login asked although not offered",
         "",
         "",
         "example.com",
         443,
         {{kGreeting, bytes({5, 2})},
          {bytes({1, 0, 0}), bytes({5, 0})},
          {kConnectExample, bytes({5, 0, 0, 4}) + std::string(18, '\x01') + "HELLO"}}},
        {"host of 255 bytes",
         "",
         "",
         long_host,
         443,
         {{kGreeting, bytes({5, 0})},
          {bytes({5, 1, 0, 3, 255}) + long_host + bytes({0x01, 0xBB}), kBoundIpv4 + "HELLO"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProxy fake(script_of(c.exchanges));
        asio::io_context io;
        auto tunnel = open_tunnel(io, loopback_proxy(ProxyKind::Socks5, fake.port(), c.user, c.password),
                                  c.host, c.port);
        ASSERT_TRUE(tunnel) << tunnel.error().text;
        std::string expected;
        for (const Exchange& e : c.exchanges) expected += e.sent;
        EXPECT_EQ(fake.received(), expected);
        EXPECT_EQ(read_exactly(io, *tunnel, 5), "HELLO");
        tcp::no_delay no_delay;
        tunnel->get_option(no_delay);
        EXPECT_TRUE(no_delay.value());
    }
}

TEST(ProxyTunnelTest, Socks5FailuresGiveTheirTexts) {
    const std::string login = bytes({1, 5}) + "alice" + bytes({6}) + "s3cret";
    struct Case {
        const char* name;
        std::string user;
        std::string password;
        std::vector<ProxyStep> script;
        std::string error;
    };
    const Case cases[] = {
        {"no acceptable method",
         "",
         "",
         {ProxyStep::read(3), ProxyStep::write(bytes({5, 0xFF}))},
         std::string(kUnsupportedLogin)},
        {"method neither 00 nor 02",
         "alice",
         "s3cret",
         {ProxyStep::read(4), ProxyStep::write(bytes({5, 1}))},
         std::string(kUnsupportedLogin)},
        {"an HTTP page instead",
         "",
         "",
         {ProxyStep::read(3), ProxyStep::write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")},
         std::string(kNotSocks5)},
        {"login refused",
         "alice",
         "s3cret",
         {ProxyStep::read(4), ProxyStep::write(bytes({5, 2})), ProxyStep::read(login.size()),
          ProxyStep::write(bytes({1, 1}))},
         std::string(kBadLogin)},
        {"connect refused",
         "",
         "",
         {ProxyStep::read(3), ProxyStep::write(bytes({5, 0})), ProxyStep::read(kConnectExample.size()),
          ProxyStep::write(bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0}))},
         "прокси не соединил с биржей (код 5)"},
        {"unknown address type",
         "",
         "",
         {ProxyStep::read(3), ProxyStep::write(bytes({5, 0})), ProxyStep::read(kConnectExample.size()),
          ProxyStep::write(bytes({5, 0, 0, 7, 0, 0, 0, 0, 0, 0}))},
         std::string(kStrangeReply)},
        // A fixed-length read cut short gives the I/O library's own text.
        {"closed in the middle of a reply",
         "",
         "",
         {ProxyStep::read(3), ProxyStep::write(bytes({5}))},
         "End of file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProxy fake(c.script);
        asio::io_context io;
        auto tunnel = open_tunnel(io, loopback_proxy(ProxyKind::Socks5, fake.port(), c.user, c.password),
                                  "example.com", 443);
        EXPECT_EQ(error_of(tunnel), c.error);
    }
}

// The proxy goes away at each step of its script in turn, until the whole handshake gets through.
TEST(ProxyTunnelTest, AProxyThatGoesAwayAtAnyStepGivesItsText) {
    const std::string login = bytes({1, 5}) + "alice" + bytes({6}) + "s3cret";
    struct Case {
        const char* name;
        ProxyKind kind;
        std::string user;
        std::vector<ProxyStep> script;
        std::vector<std::string> errors;  // by the step the proxy goes away at
    };
    const std::string eof = "End of file";
    const Case cases[] = {
        {"SOCKS5 with a login",
         ProxyKind::Socks5,
         "alice",
         {ProxyStep::read(kGreetingWithLogin.size()), ProxyStep::write(bytes({5, 2})),
          ProxyStep::read(login.size()), ProxyStep::write(bytes({1, 0})),
          ProxyStep::read(kConnectExample.size()), ProxyStep::write(kBoundIpv4), ProxyStep::hold()},
         {eof, eof, eof, eof, eof, eof}},
        {"HTTP CONNECT",
         ProxyKind::Http,
         "",
         {ProxyStep::read_until("\r\n\r\n"), ProxyStep::write("HTTP/1.1 200 OK\r\n\r\n"), ProxyStep::hold()},
         {std::string(kDropped), std::string(kDropped)}},
    };
    for (const Case& c : cases) {
        for (int step = 0;; ++step) {
            SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
            LoopbackOptions options;
            options.fail_at_step = step;
            FakeProxy fake(c.script, options);
            asio::io_context io;
            auto tunnel =
                open_tunnel(io, loopback_proxy(c.kind, fake.port(), c.user, c.user.empty() ? "" : "s3cret"),
                            "example.com", 443);
            if (tunnel) {
                EXPECT_EQ(static_cast<std::size_t>(step), c.errors.size());
                break;
            }
            ASSERT_LT(static_cast<std::size_t>(step), c.errors.size()) << tunnel.error().text;
            EXPECT_EQ(tunnel.error().text, c.errors[static_cast<std::size_t>(step)]);
        }
    }
}

TEST(ProxyTunnelTest, Socks5RefusesFieldsLongerThan255BytesBeforeConnecting) {
    const std::string too_long(256, 'x');
    struct Case {
        const char* name;
        std::string user;
        std::string password;
        std::string host;
    };
    const Case cases[] = {
        {"user", too_long, "p", "example.com"},
        {"password", "u", too_long, "example.com"},
        {"target host", "", "", too_long},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProxy fake({ProxyStep::hold()});
        asio::io_context io;
        auto tunnel =
            open_tunnel(io, loopback_proxy(ProxyKind::Socks5, fake.port(), c.user, c.password), c.host, 443);
        EXPECT_EQ(error_of(tunnel), kTooLong);
        EXPECT_EQ(fake.connections(), 0);
    }
}

// A reply head of `total` bytes: a 200 status line, one padding header and the empty line.
std::string padded_head(std::size_t total) {
    const std::string start = "HTTP/1.1 200 OK\r\nX-Pad: ";
    return start + std::string(total - start.size() - 4, 'p') + "\r\n\r\n";
}

TEST(ProxyTunnelTest, HttpConnectSendsExactRequestAndLeavesTargetBytesInStream) {
    struct Case {
        const char* name;
        std::string user;
        std::string password;
        std::string host;
        std::uint16_t port;
        std::string request;
        std::string reply;  // sent in one write, with the target's first bytes behind it
    };
    const Case cases[] = {
        {"no login", "", "", "example.com", 443,
         "CONNECT example.com:443 HTTP/1.1\r\nHost: example.com:443\r\n\r\n", "HTTP/1.1 200 OK\r\n\r\nHELLO"},
        {"login", "alice", "s3cret", "example.com", 443,
         "CONNECT example.com:443 HTTP/1.1\r\nHost: example.com:443\r\n"
         "Proxy-Authorization: Basic YWxpY2U6czNjcmV0\r\n\r\n",
         "HTTP/1.0 200 Connection established\r\nProxy-Agent: fake\r\n\r\nHELLO"},
        // The login goes as typed, not percent-encoded; base64 from coreutils, with its padding.
        {"login with non-ASCII and reserved characters", "алиса@x", "p:a ss", "127.0.0.1", 8080,
         "CONNECT 127.0.0.1:8080 HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n"
         "Proxy-Authorization: Basic 0LDQu9C40YHQsEB4OnA6YSBzcw==\r\n\r\n",
         "HTTP/1.1 200 OK\r\n\r\nHELLO"},
        {"head of 8193 bytes, the most that fits", "", "", "example.com", 443,
         "CONNECT example.com:443 HTTP/1.1\r\nHost: example.com:443\r\n\r\n", padded_head(8193) + "HELLO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProxy fake({ProxyStep::read_until("\r\n\r\n"), ProxyStep::write(c.reply), ProxyStep::hold()});
        asio::io_context io;
        auto tunnel =
            open_tunnel(io, loopback_proxy(ProxyKind::Http, fake.port(), c.user, c.password), c.host, c.port);
        ASSERT_TRUE(tunnel) << tunnel.error().text;
        EXPECT_EQ(fake.received(), c.request);
        EXPECT_EQ(read_exactly(io, *tunnel, 5), "HELLO");
        tcp::no_delay no_delay;
        tunnel->get_option(no_delay);
        EXPECT_TRUE(no_delay.value());
    }
}

TEST(ProxyTunnelTest, HttpConnectFailuresGiveTheirTexts) {
    struct Case {
        const char* name;
        std::string reply;
        bool hold = false;  // stay open after the reply instead of closing
        std::string error;
    };
    const Case cases[] = {
        {"403", "HTTP/1.1 403 Forbidden\r\n\r\n", false, "прокси отказал: HTTP/1.1 403 Forbidden"},
        {"407", "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n", false,
         std::string(kBadLogin)},
        {"no status code", "HTTP/1.1\r\n\r\n", false, "прокси отказал: HTTP/1.1"},
        {"invalid UTF-8 in the reason", "HTTP/1.1 502 Bad\xFF\r\n\r\n", false,
         "прокси отказал: HTTP/1.1 502 Bad\xEF\xBF\xBD"},
        {"200, then closed before the empty line", "HTTP/1.1 200 OK\r\n", false, std::string(kDropped)},
        {"bare LF lines are not the end", "HTTP/1.1 200 OK\nVia: fake\n\n", false, std::string(kDropped)},
        // Held open, so only the size limit can end the read.
        {"head of 8194 bytes", padded_head(8194), true, std::string(kDropped)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ProxyStep> script = {ProxyStep::read_until("\r\n\r\n"), ProxyStep::write(c.reply)};
        if (c.hold) script.push_back(ProxyStep::hold());
        FakeProxy fake(script);
        asio::io_context io;
        auto tunnel = open_tunnel(io, loopback_proxy(ProxyKind::Http, fake.port()), "example.com", 443);
        EXPECT_EQ(error_of(tunnel), c.error);
    }
}

TEST(ProxyTunnelTest, SilentProxyTimesOut) {
    struct Case {
        const char* name;
        ProxyKind kind;
        std::vector<ProxyStep> script;
    };
    const Case cases[] = {
        {"SOCKS5, silent from the start", ProxyKind::Socks5, {ProxyStep::hold()}},
        {"SOCKS5, silent after the method",
         ProxyKind::Socks5,
         {ProxyStep::read(3), ProxyStep::write(bytes({5, 0})), ProxyStep::hold()}},
        {"HTTP, silent from the start", ProxyKind::Http, {ProxyStep::hold()}},
        {"HTTP, silent after the status line",
         ProxyKind::Http,
         {ProxyStep::read_until("\r\n\r\n"), ProxyStep::write("HTTP/1.1 200 OK\r\n"), ProxyStep::hold()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProxy fake(c.script);
        asio::io_context io;
        auto tunnel = open_tunnel(io, loopback_proxy(c.kind, fake.port()), "example.com", 443, kQuick);
        EXPECT_EQ(error_of(tunnel), kNoAnswer);
    }
}

TEST(ProxyTunnelTest, ProxyThatNeverAcceptsTimesOut) {
    // A listener with a backlog of 0 holding one unaccepted connection drops further SYNs, so a
    // connect to it hangs.
    asio::io_context server_io;
    tcp::acceptor acceptor(server_io);
    acceptor.open(tcp::v4());
    acceptor.bind(tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    acceptor.listen(0);
    tcp::socket queued(server_io);
    queued.connect(acceptor.local_endpoint());

    asio::io_context io;
    auto tunnel = open_tunnel(io, loopback_proxy(ProxyKind::Socks5, acceptor.local_endpoint().port()),
                              "example.com", 443, kQuick);
    EXPECT_EQ(error_of(tunnel), kNoAnswer);
}

// The tunnel runs inside abortable tasks: cancelling the caller ends a wait at once; without that the
// handshake deadline would end it with the time-out text instead.
TEST(ProxyTunnelTest, CancellingTheCallerEndsTheWait) {
    struct Case {
        const char* name;
        ProxyKind kind;
    };
    const Case cases[] = {{"SOCKS5", ProxyKind::Socks5}, {"HTTP", ProxyKind::Http}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProxy fake({ProxyStep::hold()});
        asio::io_context io;
        asio::cancellation_signal abort;
        std::optional<Result<tcp::socket>> result;
        asio::co_spawn(io, run_tunnel(&result, loopback_proxy(c.kind, fake.port()), "example.com", 443, {}),
                       asio::bind_cancellation_slot(abort.slot(), [](std::exception_ptr e) {
                           if (e) ADD_FAILURE() << "the tunnel threw";
                       }));
        asio::steady_timer later(io, 50ms);
        later.async_wait(
            [&](const boost::system::error_code&) { abort.emit(asio::cancellation_type::terminal); });
        io.run_for(kTestLimit);
        ASSERT_TRUE(result);
        EXPECT_EQ(error_of(*result), "Operation canceled");
    }
}

TEST(ProxyTunnelTest, NothingListeningIsUnreachable) {
    asio::io_context io;
    auto tunnel = open_tunnel(io, loopback_proxy(ProxyKind::Http, closed_port()), "example.com", 443);
    EXPECT_EQ(error_of(tunnel), "прокси недоступен: Connection refused");
}

std::unique_ptr<RealProxy> start_real(const RealProxyCase& c, unsigned short target_port) {
    auto proxy = RealProxy::start(c.program, {c.user, c.password, target_port});
    EXPECT_TRUE(proxy) << proxy.error().text;
    return proxy ? std::move(*proxy) : nullptr;
}

TEST(ProxyTunnelTest, RealProxiesCarryBytesBothWays) {
    for (const RealProxyCase& c : real_proxy_cases()) {
        SCOPED_TRACE(c.name);
        TcpEchoServer target;
        auto proxy = start_real(c, target.port());
        if (!proxy) continue;
        asio::io_context io;
        auto tunnel = open_tunnel(io, loopback_proxy(c.kind, proxy->port(), c.user, c.password), "127.0.0.1",
                                  target.port());
        ASSERT_TRUE(tunnel) << tunnel.error().text << "\n" << proxy->log_text();

        const std::string message = "ping through the proxy";
        asio::write(*tunnel, asio::buffer(message));
        EXPECT_EQ(read_exactly(io, *tunnel, message.size()), message);

        const std::string target_text = "127.0.0.1:" + std::to_string(target.port());
        const std::string needle = c.program == RealProxyProgram::Microsocks
                                       ? "connected to " + target_text
                                       : "CONNECT " + target_text + " HTTP/1.1";
        EXPECT_TRUE(proxy->wait_for_log(needle, 5s)) << proxy->log_text();
    }
}

TEST(ProxyTunnelTest, RealProxiesRefuseWrongLogin) {
    struct Case {
        RealProxyCase proxy;
        std::string user;  // what the record offers
        std::string password;
        std::string error;
    };
    const Case cases[] = {
        {{"microsocks, wrong password", RealProxyProgram::Microsocks, ProxyKind::Socks5, "alice", "s3cret"},
         "alice",
         "wrong",
         std::string(kBadLogin)},
        {{"microsocks, no login offered", RealProxyProgram::Microsocks, ProxyKind::Socks5, "alice", "s3cret"},
         "",
         "",
         std::string(kUnsupportedLogin)},
        // tinyproxy answers a wrong login with 401, not 407, so it comes through as a refusal.
        {{"tinyproxy, wrong password", RealProxyProgram::Tinyproxy, ProxyKind::Http, "alice", "s3cret"},
         "alice",
         "wrong",
         "прокси отказал: HTTP/1.0 401 Unauthorized"},
        {{"tinyproxy, no login offered", RealProxyProgram::Tinyproxy, ProxyKind::Http, "alice", "s3cret"},
         "",
         "",
         std::string(kBadLogin)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proxy.name);
        TcpEchoServer target;
        auto proxy = start_real(c.proxy, target.port());
        if (!proxy) continue;
        asio::io_context io;
        auto tunnel = open_tunnel(io, loopback_proxy(c.proxy.kind, proxy->port(), c.user, c.password),
                                  "127.0.0.1", target.port());
        EXPECT_EQ(error_of(tunnel), c.error) << proxy->log_text();
    }
}

}  // namespace
}  // namespace dudovevo
