/*
 * Connects to a proxy and has it relay a TCP stream to a target, by SOCKS5 or by HTTP CONNECT.
 * open_proxy_tunnel drives the work: it connects, runs the handshake that fits the record's kind
 * under a second time limit, and gives the socket out only when both succeed. Small functions
 * build the requests and judge the status line, while send, receive and the handshakes move the
 * bytes. Failures travel as Result values with a text, and the state of a call lives in its own
 * coroutine frames. A successful handshake consumes the proxy's reply and no more, because the
 * bytes after it belong to the target.
 */
#include "transport/proxy_tunnel.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <memory>
#include <string_view>
#include <utility>

#include "core/text.hpp"
#include "crypto/base64.hpp"
#include "transport/connect.hpp"

namespace dudovevo {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// With as_tuple a failed operation yields its error_code as a value instead of throwing, which is
// why each co_await below unpacks ec and tests it.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// The CONNECT reply may hold this many bytes when one more arrives; a longer head is not a proxy's.
constexpr std::size_t kMaxReplyHead = 8192;
// SOCKS5 carries each of these lengths in one byte.
constexpr std::size_t kMaxSocksField = 255;

constexpr std::string_view kNoAnswer = "прокси не отвечает";
// A prefix: connect_to_proxy appends the system's message after the colon, as http_connect_status
// does with the status line after kRefused.
constexpr std::string_view kUnreachable = "прокси недоступен: ";
constexpr std::string_view kNotSocks5 = "это не SOCKS5-прокси";
constexpr std::string_view kUnsupportedLogin = "прокси требует вход, который не поддерживается";
constexpr std::string_view kBadLogin = "прокси: неверный логин или пароль";
// The bracket stays open here; socks5_handshake appends the reply code and the closing one.
constexpr std::string_view kConnectRefused = "прокси не соединил с биржей (код ";
constexpr std::string_view kStrangeReply = "непонятный ответ прокси";
constexpr std::string_view kDropped = "прокси оборвал соединение";
constexpr std::string_view kRefused = "прокси отказал: ";
constexpr std::string_view kTooLong = "прокси: логин, пароль или адрес длиннее 255 байт";

Error error_text(std::string_view text) { return Error{std::string(text)}; }

// ---- Messages: pure, bytes in and out ----

std::string socks5_greeting(const ProxyRecord& proxy) {
    // One login method is offered, not both: 0x00 (none) without a user, 0x02 (user and password)
    // with one. The explicit lengths 3 and 4 matter, since a plain C string would end at the zero
    // byte.
    return proxy.user.empty() ? std::string("\x05\x01\x00", 3) : std::string("\x05\x02\x00\x02", 4);
}

// Each field is its length in one byte and then its bytes: "ab" and "xyz" give 01 02 'a' 'b' 03
// 'x' 'y' 'z'. Both must be at most 255 bytes long, which open_proxy_tunnel checks through
// fits_socks5 before it connects.
std::string socks5_login(std::string_view user, std::string_view password) {
    std::string out("\x01", 1);
    out += static_cast<char>(user.size());
    out += user;
    out += static_cast<char>(password.size());
    out += password;
    return out;
}

// Always address type 3, an IP address text included: the proxy resolves and connects.
std::string socks5_connect_request(std::string_view host, std::uint16_t port) {
    std::string out("\x05\x01\x00\x03", 4);
    out += static_cast<char>(host.size());
    out += host;
    // The port goes high byte first: 443 is 0x01BB and is sent as 01 BB.
    out += static_cast<char>(port >> 8);
    out += static_cast<char>(port & 0xFF);
    return out;
}

// The host is placed as given, so an IPv6 address must already carry its brackets; otherwise its
// colons would run into the port's.
std::string http_connect_request(const ProxyRecord& proxy, std::string_view host, std::uint16_t port) {
    const std::string address = std::string(host) + ":" + std::to_string(port);
    std::string out = "CONNECT " + address + " HTTP/1.1\r\nHost: " + address + "\r\n";
    if (!proxy.user.empty())
        out += "Proxy-Authorization: Basic " + encode_base64(proxy.user + ":" + proxy.password) + "\r\n";
    out += "\r\n";
    return out;
}

// For "HTTP/1.1 200 OK" the first blank is at 8, the second token starts at 9 and ends before 12,
// giving "200". A line with fewer than two tokens gives an empty view. When nothing follows the
// token, the npos count is cut to the line's end by substr.
std::string_view second_token(std::string_view line) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    std::size_t start = line.find_first_not_of(kSpace);
    if (start == std::string_view::npos) return {};
    start = line.find_first_not_of(kSpace, line.find_first_of(kSpace, start));
    if (start == std::string_view::npos) return {};
    return line.substr(start, line.find_first_of(kSpace, start) - start);
}

// Only the status code counts; the version, the reason and the header lines are not looked at.
Result<void> http_connect_status(std::string_view head) {
    std::string_view line = head.substr(0, head.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string status = utf8_lossy(line);
    // The token is a view into status, so status has to outlive it.
    const std::string_view code = second_token(status);
    // Success is 200 alone; another 2xx code, or a line without a second token, ends as a refusal
    // that quotes the line.
    if (code == "200") return {};
    if (code == "407") return error_text(kBadLogin);
    return Error{std::string(kRefused) + status};
}

// ---- I/O ----

Error io_error(const error_code& ec) { return Error{ec.message()}; }

// No result before the deadline: time ran out, or the caller gave up.
Error expired(bool cancelled) {
    return cancelled ? io_error(asio::error::operation_aborted) : error_text(kNoAnswer);
}

// The bytes are taken by value so that the coroutine frame owns them until async_write has sent
// them all or failed.
asio::awaitable<Result<void>> send(tcp::socket& socket, std::string bytes) {
    auto [ec, n] = co_await asio::async_write(socket, asio::buffer(bytes), use_tuple);
    if (ec) co_return io_error(ec);
    co_return Result<void>{};
}

// Gives exactly count bytes or an error: async_read goes on over short reads, and a stream that
// ends early is an error, not a shorter string. The handshakes can therefore index the reply
// without checking its size.
asio::awaitable<Result<std::string>> receive(tcp::socket& socket, std::size_t count) {
    std::string bytes(count, '\0');
    auto [ec, n] = co_await asio::async_read(socket, asio::buffer(bytes), use_tuple);
    if (ec) co_return io_error(ec);
    co_return bytes;
}

// Going through unsigned char keeps bytes from 0x80 up positive where char is signed; 0xFF reads
// as 255, not -1, which the codes and the length byte rely on.
unsigned byte_at(const std::string& bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

asio::awaitable<Result<void>> connect_to_proxy(tcp::socket& socket, const ProxyRecord& proxy,
                                               std::chrono::milliseconds limit) {
    // open_tcp reports a failure or nothing, so an empty result means connected. Time running out
    // and cancellation are told apart from a refused or unresolved host, whose system message is
    // shown.
    const auto failed = co_await open_tcp(socket, proxy.host, proxy.port, SteadyClock::now() + limit);
    if (!failed) co_return Result<void>{};
    if (failed->timed_out || failed->cancelled) co_return expired(failed->cancelled);
    co_return Error{std::string(kUnreachable) + failed->error.message()};
}

asio::awaitable<Result<void>> socks5_login_step(tcp::socket& socket, std::string_view user,
                                                std::string_view password) {
    if (auto sent = co_await send(socket, socks5_login(user, password)); !sent) co_return sent;
    auto reply = co_await receive(socket, 2);
    if (!reply) co_return reply.error();
    // The second byte is the status, and anything but zero means the login was rejected.
    if (byte_at(*reply, 1) != 0x00) co_return error_text(kBadLogin);
    co_return Result<void>{};
}

asio::awaitable<Result<void>> socks5_handshake(tcp::socket& socket, const ProxyRecord& proxy,
                                               const std::string& host, std::uint16_t port) {
    if (auto sent = co_await send(socket, socks5_greeting(proxy)); !sent) co_return sent;
    auto choice = co_await receive(socket, 2);
    if (!choice) co_return choice.error();
    if (byte_at(*choice, 0) != 0x05) co_return error_text(kNotSocks5);
    // The proxy's pick decides the next step, whatever was offered; 0xFF, its answer for no
    // acceptable method, ends in the default branch.
    switch (byte_at(*choice, 1)) {
        case 0x00: break;
        case 0x02: {
            // A proxy may ask for a login that was not offered; it then gets an empty one.
            const bool offered = !proxy.user.empty();
            auto login = co_await socks5_login_step(socket, offered ? proxy.user : std::string_view{},
                                                    offered ? proxy.password : std::string_view{});
            if (!login) co_return login;
            break;
        }
        default: co_return error_text(kUnsupportedLogin);
    }

    if (auto sent = co_await send(socket, socks5_connect_request(host, port)); !sent) co_return sent;
    // These four bytes are version, reply code, a reserved byte and the type of the bound address.
    // The address length depends on that type, so the rest cannot be requested yet.
    auto head = co_await receive(socket, 4);
    if (!head) co_return head.error();
    if (const unsigned code = byte_at(*head, 1); code != 0x00) {
        co_return Error{std::string(kConnectRefused) + std::to_string(code) + ")"};
    }
    // The bound address and port are of no use to us, but must leave the stream.
    std::size_t bound = 0;
    // Each size is the address plus two bytes of port. A name has its length in front: a length
    // byte of 11 leaves 13 bytes to read. Too few would leave proxy bytes for the target's reader,
    // and too many would swallow the target's bytes or wait until the deadline.
    switch (byte_at(*head, 3)) {
        case 0x01: bound = 4 + 2; break;
        case 0x04: bound = 16 + 2; break;
        case 0x03: {
            auto length = co_await receive(socket, 1);
            if (!length) co_return length.error();
            bound = byte_at(*length, 0) + 2;
            break;
        }
        default: co_return error_text(kStrangeReply);
    }
    if (auto rest = co_await receive(socket, bound); !rest) co_return rest.error();
    co_return Result<void>{};
}

asio::awaitable<Result<void>> http_connect_handshake(tcp::socket& socket, const ProxyRecord& proxy,
                                                     const std::string& host, std::uint16_t port) {
    if (auto sent = co_await send(socket, http_connect_request(proxy, host, port)); !sent) co_return sent;
    // One byte per read, so the target's first bytes after the empty line stay in the stream.
    std::string head;
    char byte = 0;
    for (;;) {
        auto [ec, n] = co_await socket.async_read_some(asio::buffer(&byte, 1), use_tuple);
        if (ec == asio::error::eof) co_return error_text(kDropped);
        if (ec) co_return io_error(ec);
        // Tested before the append: with 8192 bytes held the next one is still added, and if it
        // does not complete the empty line, the one after it ends the handshake. An overlong head
        // gets the same text as a dropped connection.
        if (head.size() > kMaxReplyHead) co_return error_text(kDropped);
        head += byte;
        if (head.ends_with("\r\n\r\n")) break;
    }
    co_return http_connect_status(head);
}

asio::awaitable<Result<void>> handshake(tcp::socket& socket, const ProxyRecord& proxy,
                                        const std::string& host, std::uint16_t port) {
    switch (proxy.kind) {
        case ProxyKind::Socks5: co_return co_await socks5_handshake(socket, proxy, host, port);
        case ProxyKind::Http: co_return co_await http_connect_handshake(socket, proxy, host, port);
    }
    // Reached only when kind holds neither of the two enumerators.
    co_return error_text(kStrangeReply);
}

// Lengths are counted in bytes, and 255 still fits. A 256-byte password would be announced as
// length 0.
bool fits_socks5(const ProxyRecord& proxy, std::string_view host) {
    return proxy.user.size() <= kMaxSocksField && proxy.password.size() <= kMaxSocksField &&
           host.size() <= kMaxSocksField;
}

void close(tcp::socket& socket) {
    // The error_code overload does not throw, so a failing close cannot replace the error that led
    // to it.
    error_code ignored;
    socket.close(ignored);
}

}  // namespace

// The record is held by reference across every suspension, so the caller must keep it alive until
// the coroutine ends; the host is copied into the frame.
asio::awaitable<Result<tcp::socket>> open_proxy_tunnel(const ProxyRecord& proxy, std::string target_host,
                                                       std::uint16_t target_port, TunnelTimeouts timeouts) {
    // Refused before any byte goes out: a one-byte length would carry only the low 8 bits.
    if (proxy.kind == ProxyKind::Socks5 && !fits_socks5(proxy, target_host)) co_return error_text(kTooLong);

    tcp::socket socket(co_await asio::this_coro::executor);
    if (auto connected = co_await connect_to_proxy(socket, proxy, timeouts.connect); !connected) {
        close(socket);
        co_return connected.error();
    }
    error_code ignored;
    // Set once the socket is open, and its failure is ignored because the tunnel works without it,
    // only with small writes possibly delayed.
    socket.set_option(tcp::no_delay(true), ignored);

    // This limit starts after the connect, so with the defaults the two stages together may take
    // 20 seconds.
    auto outcome = co_await with_deadline(handshake(socket, proxy, target_host, target_port),
                                          SteadyClock::now() + timeouts.handshake);
    // Two layers are folded into one: the outer is empty when the deadline or a cancellation came
    // first, and the inner is the handshake's own success or error.
    Result<void> done = outcome ? std::move(*outcome) : expired(outcome.cancelled);
    if (!done) {
        close(socket);
        co_return done.error();
    }
    co_return std::move(socket);
}

}  // namespace dudovevo
