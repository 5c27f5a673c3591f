#include "support/loopback_proxy_record.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <utility>

namespace dudovevo {

ProxyRecord loopback_proxy(ProxyKind kind, unsigned short port, std::string user, std::string password) {
    ProxyRecord proxy;
    proxy.id = 7;
    proxy.name = "test";
    proxy.kind = kind;
    proxy.host = "127.0.0.1";
    proxy.port = port;
    proxy.user = std::move(user);
    proxy.password = std::move(password);
    return proxy;
}

unsigned short closed_port() {
    namespace asio = boost::asio;
    asio::io_context io;
    // Port 0 has the system pick a free port, which is released when the acceptor is destroyed on
    // return.
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::address_v4::loopback(), 0});
    return acceptor.local_endpoint().port();
}

}  // namespace dudovevo
