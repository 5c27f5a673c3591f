#include "transport/connect.hpp"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>

namespace dudovevo {

namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

using LookupChannel = asio::experimental::concurrent_channel<void(error_code, tcp::resolver::results_type)>;

// getaddrinfo cannot be interrupted, so the lookup owns its state and a late answer lands in a
// channel nobody waits on any more; the deadline alone decides how long we wait.
struct Lookup {
    explicit Lookup(const asio::any_io_executor& executor) : resolver(executor), done(executor, 1) {}
    tcp::resolver resolver;
    LookupChannel done;
};

}  // namespace

asio::awaitable<std::optional<ConnectFailure>> open_tcp(tcp::socket& socket, const std::string& host,
                                                        std::uint16_t port,
                                                        SteadyClock::time_point deadline) {
    auto lookup = std::make_shared<Lookup>(socket.get_executor());
    lookup->resolver.async_resolve(host, std::to_string(port),
                                   [lookup](const error_code& ec, tcp::resolver::results_type results) {
                                       lookup->done.try_send(ec, std::move(results));
                                   });
    auto resolved = co_await with_deadline(lookup->done.async_receive(use_tuple), deadline);
    if (!resolved) {
        lookup->resolver.cancel();
        co_return ConnectFailure{true, !resolved.cancelled, resolved.cancelled, {}};
    }
    auto& [resolve_ec, endpoints] = *resolved;
    if (resolve_ec) co_return ConnectFailure{true, false, false, resolve_ec};

    auto connected = co_await with_deadline(asio::async_connect(socket, endpoints, use_tuple), deadline);
    if (!connected) co_return ConnectFailure{false, !connected.cancelled, connected.cancelled, {}};
    if (const auto& [ec, endpoint] = *connected; ec) co_return ConnectFailure{false, false, false, ec};
    co_return std::nullopt;
}

std::shared_ptr<ssl::context> make_tls_context(error_code& ec) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    error_code ignored;
    context->set_options(ssl::context::default_workarounds | ssl::context::no_compression, ignored);
    context->set_default_verify_paths(ec);
    if (!ec) context->set_verify_mode(ssl::verify_peer, ec);
    // Verification stays on whatever happened above: a context that trusts nothing fails safe.
    if (ec) context->set_verify_mode(ssl::verify_peer, ignored);
    return context;
}

namespace {

std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::shared_ptr<ssl::context> shared_tls_context(error_code& ec) {
    // Loading the roots takes tens of milliseconds; the settings are the same for every client, so
    // one context per root location serves them all. A load that failed is tried again next time.
    // Never destroyed: OpenSSL cleans up at exit, before a static's destructor would free them.
    static std::mutex mutex;
    static auto* contexts = new std::map<std::pair<std::string, std::string>, std::shared_ptr<ssl::context>>;
    auto key = std::make_pair(env_text("SSL_CERT_FILE"), env_text("SSL_CERT_DIR"));
    std::lock_guard lock(mutex);
    if (auto it = contexts->find(key); it != contexts->end()) {
        ec = {};
        return it->second;
    }
    auto context = make_tls_context(ec);
    if (!ec) contexts->emplace(std::move(key), context);
    return context;
}

asio::awaitable<std::optional<TlsFailure>> tls_handshake(ssl::stream<tcp::socket>& stream,
                                                         const std::string& host,
                                                         SteadyClock::time_point deadline) {
    error_code not_ip;
    (void)asio::ip::make_address(host, not_ip);
    // SNI carries names only, never an address.
    if (not_ip && SSL_set_tlsext_host_name(stream.native_handle(), host.c_str()) != 1) {
        co_return TlsFailure{true, false, false, {}};
    }
    stream.set_verify_callback(ssl::host_name_verification(host));
    auto shaken =
        co_await with_deadline(stream.async_handshake(ssl::stream_base::client, use_tuple), deadline);
    if (!shaken) co_return TlsFailure{false, !shaken.cancelled, shaken.cancelled, {}};
    if (const auto& [ec] = *shaken; ec) co_return TlsFailure{false, false, false, ec};
    co_return std::nullopt;
}

}  // namespace dudovevo
