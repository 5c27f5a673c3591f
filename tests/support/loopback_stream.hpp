#pragma once
// Private to the fakes and the clients in their own tests; other tests include the fakes' headers.

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/role.hpp>
#include <memory>
#include <string>

namespace boost::asio::ssl {
class context;
}

namespace dudovevo::loopback {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// A plain or TLS socket behind one type, so the HTTP and WebSocket code above it is compiled once
// instead of once per transport (Beast's templates are the bulk of our build time). The fakes use
// it, and so do the clients in their own tests.
class AnyStream {
  public:
    using executor_type = asio::any_io_executor;
    using error_code = boost::system::error_code;

    // tls null means plain TCP.
    AnyStream(tcp::socket socket, asio::ssl::context* tls);
    ~AnyStream();
    AnyStream(const AnyStream&) = delete;
    AnyStream& operator=(const AnyStream&) = delete;

    executor_type get_executor() noexcept;
    tcp::socket& socket();

    // The TLS handshake; nothing to do on plain TCP. The client side checks the certificate
    // against `host`, which it also sends as SNI (the context says what is trusted).
    asio::awaitable<error_code> server_handshake();
    asio::awaitable<error_code> client_handshake(const std::string& host);
    // An orderly end from our side: TLS close_notify, or a TCP FIN.
    asio::awaitable<void> shutdown();

    // Reading or writing only the first non-empty buffer is within the *_some contract.
    template <class MutableBuffers, class Token>
    auto async_read_some(const MutableBuffers& buffers, Token&& token) {
        return asio::async_initiate<Token, void(error_code, std::size_t)>(
            [this](auto handler, asio::mutable_buffer b) { start_read(b, std::move(handler)); }, token,
            first_nonempty<asio::mutable_buffer>(buffers));
    }
    template <class ConstBuffers, class Token>
    auto async_write_some(const ConstBuffers& buffers, Token&& token) {
        return asio::async_initiate<Token, void(error_code, std::size_t)>(
            [this](auto handler, asio::const_buffer b) { start_write(b, std::move(handler)); }, token,
            first_nonempty<asio::const_buffer>(buffers));
    }

    using IoHandler = asio::any_completion_handler<void(error_code, std::size_t)>;
    using DoneHandler = asio::any_completion_handler<void(error_code)>;
    // What a WebSocket close ends with: shut down, wait for the peer to finish, close the socket.
    void start_teardown(DoneHandler handler);

  private:
    template <class Buffer, class Sequence>
    static Buffer first_nonempty(const Sequence& buffers) {
        for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers); ++it) {
            Buffer b(*it);
            if (b.size() != 0) return b;
        }
        return Buffer();
    }
    void start_read(asio::mutable_buffer buffer, IoHandler handler);
    void start_write(asio::const_buffer buffer, IoHandler handler);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Found by Beast's websocket::stream through argument-dependent lookup.
template <class Handler>
void async_teardown(boost::beast::role_type, AnyStream& stream, Handler&& handler) {
    stream.start_teardown(std::forward<Handler>(handler));
}

// Found by Beast when it has to abandon the connection (a failed close, for one).
inline void beast_close_socket(AnyStream& stream) {
    boost::system::error_code ec;
    stream.socket().close(ec);
}

}  // namespace dudovevo::loopback
