/*
 * Runs raw HTTP requests over one loopback connection, plain or TLS. run_exchange hands a
 * coroutine to run_client; it connects, does the handshake, then writes each request and reads its
 * whole answer before sending the next. All stages fill the same Exchange by reference, and the
 * first failure is stored in its ec and ends the run, leaving the responses read so far in place.
 */
#include "support_tests/http_test_client.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>

#include "support/loopback_stream.hpp"
#include "support_tests/client_runner.hpp"

namespace dudovevo::test_client {
namespace {

namespace http = boost::beast::http;
using loopback::AnyStream;

asio::awaitable<void> talk(AnyStream& stream, const std::vector<std::string>& requests, bool read_after,
                           Exchange& out) {
    // Shared by all the reads, because one read can pull in the start of the next answer and a
    // fresh buffer would lose those bytes.
    boost::beast::flat_buffer buffer;
    for (const std::string& request : requests) {
        if (auto [ec, n] = co_await asio::async_write(stream, asio::buffer(request), use_tuple); ec) {
            out.ec = ec;
            co_return;
        }
        http::response_parser<http::string_body> parser;
        if (auto [ec, n] = co_await http::async_read(stream, buffer, parser, use_tuple); ec) {
            out.ec = ec;
            // With an incomplete header there is no status to show, so partial stays empty.
            if (parser.is_header_done()) out.partial = parser.release();
            co_return;
        }
        out.responses.push_back(parser.release());
    }
    if (read_after) {
        char byte;
        // Ends with eof if the server has closed and with success if it sent another byte. Bytes
        // already sitting in buffer are not noticed here.
        std::tie(out.after, std::ignore) = co_await stream.async_read_some(asio::buffer(&byte, 1), use_tuple);
    }
}

asio::awaitable<void> exchange(unsigned short port, const std::vector<std::string>& requests,
                               const ClientSetup& setup, Exchange& out) {
    asio::ip::tcp::socket socket(co_await asio::this_coro::executor);
    if (auto [ec] = co_await socket.async_connect({asio::ip::address_v4::loopback(), port}, use_tuple); ec) {
        out.ec = ec;
        co_return;
    }
    // Made here, so it reads SSL_CERT_FILE as the test has set it.
    std::optional<asio::ssl::context> context;
    if (setup.tls) {
        context.emplace(asio::ssl::context::tls_client);
        context->set_default_verify_paths();
        context->set_verify_mode(asio::ssl::verify_peer);
    }
    AnyStream stream(std::move(socket), context ? &*context : nullptr);
    if (auto ec = co_await stream.client_handshake(setup.verify_host)) {
        out.ec = ec;
        co_return;
    }
    co_await talk(stream, requests, setup.read_after, out);
}

}  // namespace

Exchange run_exchange(unsigned short port, std::vector<std::string> requests, ClientSetup setup) {
    Exchange out;
    const bool finished =
        run_client([&]() -> asio::awaitable<void> { co_await exchange(port, requests, setup, out); });
    EXPECT_TRUE(finished) << "client did not finish";
    return out;
}

}  // namespace dudovevo::test_client
