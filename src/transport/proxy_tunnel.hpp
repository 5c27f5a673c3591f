#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstdint>
#include <string>

#include "core/result.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {

// How long each stage of opening a tunnel may take.
struct TunnelTimeouts {
    // Resolving the proxy's host and connecting to it.
    std::chrono::milliseconds connect{10'000};
    // The whole SOCKS5 or CONNECT exchange after that: a proxy that accepts and then stays silent
    // must fail, not hold the caller forever.
    std::chrono::milliseconds handshake{10'000};
};

// Opens a TCP stream to target_host:target_port through the proxy, speaking SOCKS5 or HTTP CONNECT to
// it. On success the next bytes of the stream come from the target (nothing past the proxy's reply
// has been read) and TCP no-delay is on. Errors are short Russian texts for the user; the stream is
// closed before one returns. Runs on the caller's executor and touches no shared state.
boost::asio::awaitable<Result<boost::asio::ip::tcp::socket>> open_proxy_tunnel(const ProxyRecord& proxy,
                                                                               std::string target_host,
                                                                               std::uint16_t target_port,
                                                                               TunnelTimeouts timeouts = {});

}  // namespace dudovevo
