#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "transport/proxy_tunnel.hpp"

namespace dudovevo {

using WsHeaders = std::vector<std::pair<std::string, std::string>>;

// A ready request: the URL and the caller's own headers (such as "Origin"). The standard handshake
// headers are added by the connect; a header named here replaces the connect's own of that name.
struct WsRequest {
    std::string url;
    WsHeaders headers;
};

// One whole received message, text or binary.
struct WsMessage {
    bool binary = false;
    std::string data;
};

// How long each stage may take before it fails with "IO error: timed out".
struct WsTimeouts {
    // Resolve, TCP, TLS and handshake of a direct connect; TLS and handshake over a tunnel.
    std::chrono::milliseconds connect{15'000};
    // One text, binary or ping frame out.
    std::chrono::milliseconds write{10'000};
    // Our close frame and the peer's answer.
    std::chrono::milliseconds close{5'000};
    // Reaching the proxy and its handshake.
    TunnelTimeouts tunnel{};
    // Once open: with nothing heard for half of it a protocol ping goes out, and with nothing heard
    // for all of it the read fails, so a peer that vanished without a word is noticed.
    std::chrono::milliseconds idle{60'000};
};

// A received message larger than this fails the read: no venue sends anything near it.
inline constexpr std::size_t kWsMessageMax = std::size_t{32} << 20;

// What a read with a deadline returns when the deadline passed first.
inline constexpr std::string_view kWsTimedOut = "IO error: timed out";
// What a read returns once the stream is over (after a close frame, or after the connection failed).
inline constexpr std::string_view kWsClosed = "Connection closed";

// The user agent sent when the request names none.
inline constexpr std::string_view kWsUserAgent = "Kestrix-Dudovevo/1.0";

// An open WebSocket over TCP or TLS. Dropping it closes the connection (and the tunnel under it)
// at once, without a close frame. Connect, use and drop it inside one task: its operations and their
// completions run on the connecting coroutine's executor, which must be a strand (every spawned task's
// is, on the workers' context or on a lane).
//
// One read and one write may be in flight at the same time, so a reader can go on waiting while
// another coroutine of the same task sends; ping and close may overlap with those too. Two writes
// (write_text, write_binary) must not overlap: await one before starting the next.
//
// Error texts: "IO error: {}" (sockets, time-outs, the proxy tunnel's own texts), "TLS error: {}",
// "HTTP error: {status} {reason}" for a refused handshake, "HTTP format error: invalid header
// field", "URL error: {}", "WebSocket protocol error: {}", "closed: {code} {reason}" or "Connection
// closed" once the stream is closed.
class WebSocket {
  public:
    class Impl;

    explicit WebSocket(std::shared_ptr<Impl> impl);
    WebSocket(WebSocket&&) noexcept;
    WebSocket& operator=(WebSocket&&) noexcept;
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;
    ~WebSocket();

    // The next text or binary message; protocol pings are answered by the layer itself. When the
    // deadline passes first, the error is "IO error: timed out" and the connection stays usable:
    // the message still on its way is what the next read returns.
    boost::asio::awaitable<Result<WsMessage>> read(std::optional<std::chrono::milliseconds> deadline = {});
    boost::asio::awaitable<Result<void>> write_text(std::string text);
    boost::asio::awaitable<Result<void>> write_binary(std::string bytes);
    // A protocol ping; the payload is at most 125 bytes.
    boost::asio::awaitable<Result<void>> ping(std::string payload);
    boost::asio::awaitable<Result<void>> ping();
    // Sends a close frame with the code and waits for the peer's close frame.
    boost::asio::awaitable<Result<void>> close(std::uint16_t code = 1000);

    // The server's handshake response: 101 and its header fields in received order.
    int handshake_status() const;
    const WsHeaders& handshake_headers() const;

    // True once a read ended because the peer sent a close frame (as opposed to a failure).
    bool closed_by_peer() const;

  private:
    std::shared_ptr<Impl> impl_;
};

// The one way the program opens a venue's WebSocket. The URL goes through rewrite_url first; a
// "User-Agent" of kWsUserAgent is added when the request has none (names compared without case).
// With a proxy under proxy_key in the registry it tunnels to the URL's host and port (the explicit
// one, else 443 for "wss" and 80 for "ws"), then runs TLS for "wss" and the handshake over it;
// without one it connects directly. TLS checks the certificate against the system's roots
// (SSL_CERT_FILE honoured) and the URL's host name.
boost::asio::awaitable<Result<WebSocket>> connect_websocket(WsRequest request, std::string_view proxy_key,
                                                            WsTimeouts timeouts = {});
boost::asio::awaitable<Result<WebSocket>> connect_websocket(std::string_view url, std::string_view proxy_key,
                                                            WsTimeouts timeouts = {});

// A plain connect from the URL alone, for trying an address by hand: straight to the host, no
// proxy and no headers beyond the handshake's own (no user agent either).
boost::asio::awaitable<Result<WebSocket>> connect_websocket_direct(std::string_view url,
                                                                   WsTimeouts timeouts = {});

}  // namespace dudovevo
