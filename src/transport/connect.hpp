#pragma once

// For the transport's own .cpp files: the connect path that HTTP, WebSocket and the proxy tunnel
// share (resolve and TCP connect, TLS set-up and handshake), each step bounded by a deadline. Each
// caller words the failures its own way, so these return codes, not texts.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/system/error_code.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "transport/deadline.hpp"

namespace dudovevo {

struct ConnectFailure {
    bool resolving = false;           // the name lookup failed, not the connect
    bool timed_out = false;           // the deadline came first
    bool cancelled = false;           // the wait was cancelled: the task is being aborted
    boost::system::error_code error;  // the failure's own code when neither of the two above
};

// Resolves host:port and connects the socket to one of its addresses, all before the deadline.
boost::asio::awaitable<std::optional<ConnectFailure>> open_tcp(boost::asio::ip::tcp::socket& socket,
                                                               const std::string& host, std::uint16_t port,
                                                               SteadyClock::time_point deadline);

// The client TLS settings of every connection: TLS 1.2 at least, the peer verified against the
// system's roots (SSL_CERT_FILE and SSL_CERT_DIR honoured; without roots every handshake fails,
// which is the safe way round), OpenSSL's bug workarounds on and compression off. `ec` reports a
// failure to load the roots; the context is usable either way.
std::shared_ptr<boost::asio::ssl::context> make_tls_context(boost::system::error_code& ec);

// The same settings, made once per root location (SSL_CERT_FILE and SSL_CERT_DIR as they are now)
// and shared by every client; a context whose roots failed to load is not kept.
std::shared_ptr<boost::asio::ssl::context> shared_tls_context(boost::system::error_code& ec);

struct TlsFailure {
    bool server_name = false;  // the name could not be set for SNI
    bool timed_out = false;
    bool cancelled = false;
    boost::system::error_code error;
};

// SNI for a name (never for an address), the certificate checked against the host, then the
// client handshake before the deadline.
boost::asio::awaitable<std::optional<TlsFailure>> tls_handshake(
    boost::asio::ssl::stream<boost::asio::ip::tcp::socket>& stream, const std::string& host,
    SteadyClock::time_point deadline);

}  // namespace dudovevo
