#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstdint>
#include <memory>
#include <string>

#include "support/loopback_headers.hpp"

namespace dudovevo::test_client {

using error_code = boost::system::error_code;

struct Message {
    error_code ec;
    std::string payload;
    bool text = false;
};

struct Upgrade {
    bool tls = false;  // trusts OpenSSL's default verify paths and checks the name "localhost"
    std::string target = "/ws";
    HeaderList extra{};  // added to the upgrade request in this order
    bool deflate = false;
    boost::beast::http::response<boost::beast::http::string_body>* response = nullptr;  // the server's answer
};

// A Beast WebSocket client, behind this interface so the tests do not compile Beast's templates.
class WsTestClient {
  public:
    virtual ~WsTestClient() = default;
    virtual boost::asio::awaitable<Message> read() = 0;
    virtual boost::asio::awaitable<error_code> send(std::string payload, bool text) = 0;
    virtual boost::asio::awaitable<error_code> ping() = 0;
    virtual boost::asio::awaitable<error_code> close(std::uint16_t code) = 0;
    // The close frame the server sent, once a read has ended with websocket::error::closed.
    virtual std::uint16_t close_code() const = 0;
    virtual std::string close_reason() const = 0;
};

// Connects to 127.0.0.1:port and upgrades; ec says why not. The options go by value: g++ 12
// destroys a defaulted temporary argument of a coroutine twice.
boost::asio::awaitable<std::unique_ptr<WsTestClient>> connect_ws(unsigned short port, error_code& ec,
                                                                 Upgrade u);
inline boost::asio::awaitable<std::unique_ptr<WsTestClient>> connect_ws(unsigned short port, error_code& ec) {
    return connect_ws(port, ec, Upgrade{});
}
}  // namespace dudovevo::test_client
