/*
 * Carries a connection over either a bare TCP socket or a TLS layer on that socket, with the
 * choice fixed at construction by whether a context is passed. Each operation looks at the
 * optional TLS layer and goes to it if present, otherwise straight to the socket. TLS users run
 * one of the handshakes before reading or writing. Failures come back as error codes, not
 * exceptions.
 */
#include "support/loopback_stream.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <optional>

namespace dudovevo::loopback {

namespace {
// Completes a co_await with a tuple that starts with the error code, so a closed peer is an
// ordinary result and does not throw.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
}

struct AnyStream::Impl {
    Impl(tcp::socket s, asio::ssl::context* context) : socket(std::move(s)) {
        // The TLS layer keeps a reference to the member socket, not to the moved-from parameter.
        if (context) tls.emplace(socket, *context);
    }

    asio::awaitable<error_code> teardown() {
        if (tls) {
            co_await tls->async_shutdown(use_tuple);
        } else {
            error_code ec;
            socket.shutdown(tcp::socket::shutdown_send, ec);
            char sink[512];
            // Reads and discards until the peer's FIN shows up as an end-of-file error. Closing
            // with unread data could make TCP send a reset instead of ending in order. If the
            // shutdown above failed, ec is already set and nothing is read.
            while (!ec)
                std::tie(ec, std::ignore) = co_await socket.async_read_some(asio::buffer(sink), use_tuple);
        }
        error_code ignored;
        socket.close(ignored);
        // The peer going away is how a teardown is meant to end.
        co_return error_code{};
    }

    tcp::socket socket;
    // Declared after the socket it refers to, so it is destroyed first.
    std::optional<asio::ssl::stream<tcp::socket&>> tls;
};

AnyStream::AnyStream(tcp::socket socket, asio::ssl::context* tls)
    : impl_(std::make_unique<Impl>(std::move(socket), tls)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
AnyStream::~AnyStream() = default;

AnyStream::executor_type AnyStream::get_executor() noexcept { return impl_->socket.get_executor(); }

tcp::socket& AnyStream::socket() { return impl_->socket; }

asio::awaitable<AnyStream::error_code> AnyStream::server_handshake() {
    if (!impl_->tls) co_return error_code{};
    auto [ec] = co_await impl_->tls->async_handshake(asio::ssl::stream_base::server, use_tuple);
    co_return ec;
}

asio::awaitable<AnyStream::error_code> AnyStream::client_handshake(const std::string& host) {
    if (!impl_->tls) co_return error_code{};
    impl_->tls->set_verify_callback(asio::ssl::host_name_verification(host));
    // Must come before the handshake, since the name travels in the first message the client
    // sends. OpenSSL returns 0 on failure.
    if (!SSL_set_tlsext_host_name(impl_->tls->native_handle(), host.c_str())) {
        co_return error_code(asio::error::invalid_argument);
    }
    auto [ec] = co_await impl_->tls->async_handshake(asio::ssl::stream_base::client, use_tuple);
    co_return ec;
}

asio::awaitable<void> AnyStream::shutdown() {
    if (impl_->tls) {
        co_await impl_->tls->async_shutdown(use_tuple);
    } else {
        error_code ec;
        // Closes only the sending side, so data from the peer can still be read.
        impl_->socket.shutdown(tcp::socket::shutdown_send, ec);
    }
}

void AnyStream::start_read(asio::mutable_buffer buffer, IoHandler handler) {
    if (impl_->tls) {
        impl_->tls->async_read_some(buffer, std::move(handler));
    } else {
        impl_->socket.async_read_some(buffer, std::move(handler));
    }
}

void AnyStream::start_write(asio::const_buffer buffer, IoHandler handler) {
    if (impl_->tls) {
        impl_->tls->async_write_some(buffer, std::move(handler));
    } else {
        impl_->socket.async_write_some(buffer, std::move(handler));
    }
}

void AnyStream::start_teardown(DoneHandler handler) {
    // The coroutine works on Impl, so the stream has to stay alive until the handler runs.
    asio::co_spawn(get_executor(), impl_->teardown(),
                   [handler = std::move(handler)](std::exception_ptr, error_code ec) mutable {
                       std::move(handler)(ec);
                   });
}

}  // namespace dudovevo::loopback
