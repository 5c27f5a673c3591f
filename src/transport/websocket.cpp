// Every Beast WebSocket and TLS stream template of the program is instantiated here, once.
#include "transport/websocket.hpp"

#include <openssl/ssl.h>
#include <openssl/tls1.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/endpoints.hpp"
#include "core/text.hpp"
#include "transport/connect.hpp"
#include "transport/proxy_registry.hpp"
#include "transport/url_parts.hpp"

namespace dudovevo {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

constexpr std::string_view kTimedOut = kWsTimedOut;
constexpr std::string_view kCanceled = "IO error: Operation canceled";
constexpr std::string_view kClosed = kWsClosed;
// How much later than asked a deadline timer already running may end a read.
constexpr auto kWakeSlack = std::chrono::milliseconds{1};

using PlainWs = websocket::stream<tcp::socket>;
using TlsWs = websocket::stream<ssl::stream<tcp::socket>>;

// Where a URL leads, read once before anything connects.
struct Target {
    bool tls = false;
    std::string host;  // as resolved and verified: no brackets around an IPv6 address
    bool host_is_ip = false;
    bool host_is_ipv6 = false;
    std::uint16_t port = 0;
    std::string host_header;  // the URL's authority without user info
    std::string path;         // path and query
};

Result<Target> parse_target(std::string_view url) {
    const auto u = parse_url_parts(url);
    if (!u) return Error{"URL error: not a valid URL"};
    Target t;
    switch (u->scheme) {
        case UrlScheme::Wss: t.tls = true; break;
        case UrlScheme::Ws: break;
        case UrlScheme::Http:
        case UrlScheme::Https:
        case UrlScheme::Other: return Error{"URL error: URL scheme not supported"};
    }

    switch (u->host_kind) {
        case UrlHostKind::Name:
            t.host = u->host;
            // The host goes into the resolver and into a proxy's CONNECT line: names only.
            if (!t.host.empty() && !is_host_name(t.host)) return Error{"URL error: invalid host name"};
            break;
        case UrlHostKind::Ipv4:
            t.host = u->host;
            t.host_is_ip = true;
            break;
        case UrlHostKind::Ipv6:
            t.host = u->host;
            t.host_is_ip = true;
            t.host_is_ipv6 = true;
            break;
        case UrlHostKind::None: break;
    }
    if (t.host.empty()) return Error{"URL error: no host name in the URL"};

    t.port = t.tls ? 443 : 80;
    t.host_header = u->encoded_host;
    if (u->port_text) {
        if (u->port_number == 0) return Error{"URL error: invalid port"};
        t.port = u->port_number;
        t.host_header += ":" + *u->port_text;
    }

    t.path = u->encoded_target;
    if (!t.path.starts_with('/')) t.path.insert(0, "/");
    return t;
}

// A name or value with a line break would split the upgrade request.
bool valid_header(const std::pair<std::string, std::string>& field) {
    const auto& [name, value] = field;
    if (name.empty()) return false;
    for (char c : name) {
        if (c <= ' ' || c == ':' || c == 0x7F) return false;
    }
    for (char c : value) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

bool has_header(const WsHeaders& headers, std::string_view name) {
    for (const auto& field : headers) {
        if (beast::iequals(field.first, name)) return true;
    }
    return false;
}

bool is_websocket_error(const error_code& ec) {
    return ec.category() == make_error_code(websocket::error::closed).category();
}

// The text of a failure other than the peer's close.
std::string error_text(const error_code& ec) {
    if (ec == asio::error::operation_aborted) return std::string(kCanceled);
    if (is_websocket_error(ec)) return "WebSocket protocol error: " + ec.message();
    if (ec.category() == asio::error::get_ssl_category()) return "TLS error: " + ec.message();
    return "IO error: " + ec.message();
}

// A step that did not finish in time (or whose wait was cancelled), or failed on its own.
Error late_or(bool timed_out, bool cancelled, const error_code& ec) {
    if (timed_out) return Error{std::string(kTimedOut)};
    if (cancelled) return Error{std::string(kCanceled)};
    return Error{error_text(ec)};
}

Result<std::shared_ptr<ssl::context>> tls_context() {
    error_code ec;
    // Looked up per connection, so a changed SSL_CERT_FILE counts from the next connect on.
    auto context = shared_tls_context(ec);
    if (ec) return Error{"TLS error: " + ec.message()};
    return context;
}

}  // namespace

class WebSocket::Impl {
  public:
    virtual ~Impl() = default;

    virtual asio::awaitable<Result<WsMessage>> read(std::optional<std::chrono::milliseconds> deadline) = 0;
    virtual asio::awaitable<Result<void>> write(std::string data, bool binary) = 0;
    virtual asio::awaitable<Result<void>> ping(std::string payload) = 0;
    virtual asio::awaitable<Result<void>> close(std::uint16_t code) = 0;
    // Closes the socket at once: every pending operation ends with an error.
    virtual void shut() = 0;

    int status = 0;
    WsHeaders headers;
    bool closed_by_peer = false;
};

namespace {

template <class Ws>
constexpr bool kIsTls = std::is_same_v<Ws, TlsWs>;

// The suspended reader's completion handler, whatever its type.
class WakeHandler {
  public:
    virtual ~WakeHandler() = default;
    // Runs the handler on its own executor (`fallback` when it has none): at once when that is
    // the calling thread's.
    virtual void complete(error_code ec, const asio::any_io_executor& fallback) = 0;
};

template <class Handler>
class WakeHandlerOf final : public WakeHandler {
  public:
    explicit WakeHandlerOf(Handler handler) : handler_(std::move(handler)) {}

    void complete(error_code ec, const asio::any_io_executor& fallback) override {
        const auto executor = asio::get_associated_executor(handler_, fallback);
        asio::dispatch(executor, [handler = std::move(handler_), ec]() mutable { std::move(handler)(ec); });
    }

  private:
    Handler handler_;
};

// A reader suspended until the read in flight ends: its handler, its cancellation slot and deadline.
struct Waiter {
    std::unique_ptr<WakeHandler> handler;
    asio::cancellation_slot slot;
    SteadyClock::time_point until;
    std::uint64_t id = 0;  // counts the waits, so that a late wake cannot end a later one
};

template <class Ws>
class StreamImpl final : public WebSocket::Impl, public std::enable_shared_from_this<StreamImpl<Ws>> {
  public:
    StreamImpl(tcp::socket socket, WsTimeouts timeouts)
        : ws_(std::move(socket)), wake_(ws_.get_executor()), timeouts_(timeouts) {}
    StreamImpl(tcp::socket socket, std::shared_ptr<ssl::context> context, WsTimeouts timeouts)
        : context_(std::move(context)),
          ws_(std::move(socket), *context_),
          wake_(ws_.get_executor()),
          timeouts_(timeouts) {}

    // TCP (when `direct`; a tunnel arrives connected), TLS for wss, then the upgrade, all within the
    // connect time-out.
    asio::awaitable<Result<void>> open(const Target& target, WsHeaders extra, bool direct) {
        auto self = this->shared_from_this();
        const auto deadline = SteadyClock::now() + timeouts_.connect;

        if (direct) {
            const auto failed =
                co_await open_tcp(beast::get_lowest_layer(ws_), target.host, target.port, deadline);
            if (failed) co_return late_or(failed->timed_out, failed->cancelled, failed->error);
        }

        if constexpr (kIsTls<Ws>) {
            const auto failed = co_await tls_handshake(ws_.next_layer(), target.host, deadline);
            if (failed && failed->server_name) co_return Error{"TLS error: cannot set the server name"};
            if (failed) co_return late_or(failed->timed_out, failed->cancelled, failed->error);
        }

        ws_.read_message_max(kWsMessageMax);
        ws_.set_option(
            websocket::stream_base::decorator([extra = std::move(extra)](websocket::request_type& req) {
                // Beast's own agent is never sent: ours or the caller's takes its place, or none at all.
                req.erase(http::field::user_agent);
                for (std::size_t i = 0; i < extra.size(); ++i) {
                    const auto& [name, value] = extra[i];
                    bool seen = false;
                    for (std::size_t j = 0; j < i && !seen; ++j) seen = beast::iequals(extra[j].first, name);
                    if (!seen) req.erase(name);
                    req.insert(name, value);
                }
            }));
        websocket::response_type response;
        // Built apart from the co_await: g++ 12 may destroy temporaries of a co_await expression twice.
        auto handshake =
            with_deadline(ws_.async_handshake(response, target.host_header, target.path, use_tuple), deadline,
                          [self] { self->shut(); });
        auto shaken = co_await std::move(handshake);
        if (!shaken) co_return late_or(!shaken.cancelled, shaken.cancelled, {});
        auto [ws_ec] = *shaken;
        if (ws_ec == websocket::error::upgrade_declined) {
            const std::string_view reason =
                response.reason().empty() ? http::obsolete_reason(response.result()) : response.reason();
            co_return Error{"HTTP error: " + std::to_string(response.result_int()) + " " +
                            std::string(reason)};
        }
        if (ws_ec) co_return Error{error_text(ws_ec)};

        websocket::stream_base::timeout idle{};
        idle.handshake_timeout = websocket::stream_base::none();  // the connect deadline bounds it
        idle.idle_timeout = timeouts_.idle;
        idle.keep_alive_pings = true;
        ws_.set_option(idle);

        status = static_cast<int>(response.result_int());
        for (const auto& field : response) headers.emplace_back(field.name_string(), field.value());
        co_return Result<void>{};
    }

    asio::awaitable<Result<WsMessage>> read(std::optional<std::chrono::milliseconds> deadline) override {
        auto self = this->shared_from_this();
        if (!arrived_ && !reading_) start_read();
        if (!arrived_) {
            const auto until = deadline ? SteadyClock::now() + *deadline : SteadyClock::time_point::max();
            auto [ec] = co_await wait_for_message(until);
            // Cancelled without a message: the caller was aborted. The read itself goes on.
            if (!arrived_) co_return Error{std::string(ec ? kCanceled : kTimedOut)};
        }
        Result<WsMessage> out = std::move(*arrived_);
        arrived_.reset();
        co_return out;
    }

    asio::awaitable<Result<void>> write(std::string data, bool binary) override {
        auto self = this->shared_from_this();
        ws_.binary(binary);
        auto written = co_await bounded(ws_.async_write(asio::buffer(data), use_tuple), timeouts_.write);
        if (!written) co_return late_or(!written.cancelled, written.cancelled, {});
        if (const auto& [ec, n] = *written; ec) co_return Error{describe(ec)};
        co_return Result<void>{};
    }

    asio::awaitable<Result<void>> ping(std::string payload) override {
        auto self = this->shared_from_this();
        if (payload.size() > websocket::ping_data::static_capacity) {
            co_return Error{"WebSocket protocol error: ping payload over 125 bytes"};
        }
        const websocket::ping_data data(payload.data(), payload.size());
        auto pinged = co_await bounded(ws_.async_ping(data, use_tuple), timeouts_.write);
        if (!pinged) co_return late_or(!pinged.cancelled, pinged.cancelled, {});
        if (const auto& [ec] = *pinged; ec) co_return Error{describe(ec)};
        co_return Result<void>{};
    }

    asio::awaitable<Result<void>> close(std::uint16_t code) override {
        auto self = this->shared_from_this();
        // Beast allows one close per stream; after the peer's close there is nothing left to close.
        if (we_closed_ || closed_by_peer) co_return Error{std::string(kClosed)};
        we_closed_ = true;
        const websocket::close_reason reason(code);
        auto closed = co_await bounded(ws_.async_close(reason, use_tuple), timeouts_.close);
        if (!closed) co_return late_or(!closed.cancelled, closed.cancelled, {});
        if (const auto& [ec] = *closed; ec) co_return Error{describe(ec)};
        co_return Result<void>{};
    }

    void shut() override {
        error_code ignored;
        beast::get_lowest_layer(ws_).close(ignored);
    }

  private:
    // A step on the open stream: when its time runs out the connection is closed, so that whatever
    // else is pending on it ends too.
    template <class T>
    asio::awaitable<Bounded<T>> bounded(asio::awaitable<T> step, std::chrono::milliseconds limit) {
        auto bounded_step = with_deadline(std::move(step), SteadyClock::now() + limit,
                                          [self = this->shared_from_this()] { self->shut(); });
        co_return co_await std::move(bounded_step);
    }

    // The read runs on its own, so that a read deadline does not cancel it: Beast leaves a stream
    // unusable after a cancelled read. Whoever reads next takes its result.
    void start_read() {
        reading_ = true;
        buffer_.clear();
        auto waiter = std::make_shared<Waiter>();
        waiter_ = waiter;
        ws_.async_read(buffer_, [self = this->shared_from_this(), waiter](error_code ec, std::size_t) {
            self->reading_ = false;
            if (ec) {
                if (ec == websocket::error::closed && !self->we_closed_) self->closed_by_peer = true;
                self->arrived_.emplace(Error{self->describe(ec)});
            } else {
                self->arrived_.emplace(
                    WsMessage{self->ws_.got_binary(), beast::buffers_to_string(self->buffer_.data())});
            }
            self->wake_reader(*waiter, waiter->id, {});
        });
    }

    // Suspends the reader until the read in flight ends, the time is up (success then) or the reader is
    // cancelled (operation_aborted). A finished read resumes the reader right where it completed: a
    // timer cancelled instead would go round the io_context's queue, and with several workers the
    // reader would then go on on another thread.
    auto wait_for_message(SteadyClock::time_point until) {
        return asio::async_initiate<decltype(use_tuple), void(error_code)>(
            [this, until](auto handler) {
                // A read is in flight (the caller started it), and its completion holds the waiter.
                const auto waiter = waiter_.lock();
                const std::uint64_t id = ++waiter->id;
                waiter->slot = asio::get_associated_cancellation_slot(handler);
                if (waiter->slot.is_connected()) {
                    waiter->slot.assign(
                        [self = this->weak_from_this(), weak = waiter_, id](asio::cancellation_type) {
                            const auto impl = self.lock();
                            if (!impl) return;
                            // Not from inside the slot's own handler: the wake clears the slot.
                            asio::post(impl->wake_.get_executor(), [impl, weak, id] {
                                if (const auto w = weak.lock())
                                    impl->wake_reader(*w, id, asio::error::operation_aborted);
                            });
                        });
                }
                waiter->handler =
                    std::make_unique<WakeHandlerOf<std::decay_t<decltype(handler)>>>(std::move(handler));
                waiter->until = until;
                arm_wake(until);
            },
            use_tuple);
    }

    // The deadline timer is left running when a message comes first: the next read's deadline is most
    // often the same moment (a feed's next ping), and moving the timer costs a trip through the queue.
    void arm_wake(SteadyClock::time_point until) {
        if (until == SteadyClock::time_point::max()) return;
        if (wake_armed_ && wake_.expiry() <= until + kWakeSlack) return;
        wake_.expires_at(until);
        wake_armed_ = true;
        const std::uint64_t arm = ++wake_arm_;
        wake_.async_wait([weak = this->weak_from_this(), arm](error_code ec) {
            const auto self = weak.lock();
            if (!self) return;
            if (arm == self->wake_arm_) self->wake_armed_ = false;
            const auto waiter = self->waiter_.lock();
            if (ec || !waiter || !waiter->handler) return;
            // Early for the reader waiting now (it asked for a later moment): wait on for it.
            if (SteadyClock::now() < waiter->until) {
                self->arm_wake(waiter->until);
                return;
            }
            self->wake_reader(*waiter, waiter->id, {});
        });
    }

    void wake_reader(Waiter& waiter, std::uint64_t id, error_code ec) {
        if (!waiter.handler || id != waiter.id) return;
        if (waiter.slot.is_connected()) waiter.slot.clear();
        waiter.slot = {};
        const std::unique_ptr<WakeHandler> handler = std::move(waiter.handler);
        // Every wake runs on the stream's strand, the reader's own: this resumes it at once.
        handler->complete(ec, wake_.get_executor());
    }

    std::string describe(const error_code& ec) const {
        if (ec != websocket::error::closed) return error_text(ec);
        const websocket::close_reason& reason = ws_.reason();
        if (reason.code == websocket::close_code::none) return std::string(kClosed);
        std::string out = "closed: " + std::to_string(reason.code);
        if (!reason.reason.empty()) out += " " + std::string(reason.reason.data(), reason.reason.size());
        return out;
    }

    std::shared_ptr<ssl::context> context_;  // before ws_: the TLS stream is made from it
    Ws ws_;
    asio::steady_timer wake_;  // the reader's deadline
    bool wake_armed_ = false;
    std::uint64_t wake_arm_ = 0;
    // Owned by the read in flight, not by the stream: the reader's handler owns the reader's frame,
    // which owns the stream, and an io_context torn down with the read pending must free all three.
    std::weak_ptr<Waiter> waiter_;
    beast::flat_buffer buffer_;
    std::optional<Result<WsMessage>> arrived_;
    bool reading_ = false;
    bool we_closed_ = false;
    WsTimeouts timeouts_;
};

template <class Ws>
asio::awaitable<Result<WebSocket>> open_stream(tcp::socket socket, bool direct, Target target,
                                               WsHeaders extra, WsTimeouts timeouts) {
    std::shared_ptr<StreamImpl<Ws>> impl;
    if constexpr (kIsTls<Ws>) {
        auto context = tls_context();
        if (!context) co_return context.error();
        impl = std::make_shared<StreamImpl<Ws>>(std::move(socket), std::move(*context), timeouts);
    } else {
        impl = std::make_shared<StreamImpl<Ws>>(std::move(socket), timeouts);
    }
    auto opened = co_await impl->open(target, std::move(extra), direct);
    if (!opened) co_return opened.error();
    co_return WebSocket(std::move(impl));
}

// Without use_proxy it is the plain connect, which never asks the registry.
asio::awaitable<Result<WebSocket>> open_websocket(std::string url, WsHeaders extra, std::string proxy_key,
                                                  bool use_proxy, WsTimeouts timeouts) {
    auto target = parse_target(rewrite_url(url));
    if (!target) co_return target.error();
    for (const auto& field : extra) {
        if (!valid_header(field)) co_return Error{"HTTP format error: invalid header field"};
    }

    const std::optional<ProxyRecord> proxy = use_proxy ? proxy_for(proxy_key) : std::nullopt;
    tcp::socket socket(co_await asio::this_coro::executor);
    if (proxy) {
        // A CONNECT line needs the brackets of an IPv6 address; SOCKS5 takes the bare address.
        const bool brackets = target->host_is_ipv6 && proxy->kind == ProxyKind::Http;
        std::string tunnel_host = brackets ? "[" + target->host + "]" : target->host;
        auto tunnel =
            co_await open_proxy_tunnel(*proxy, std::move(tunnel_host), target->port, timeouts.tunnel);
        if (!tunnel) co_return Error{"IO error: " + tunnel.error().text};
        socket = std::move(*tunnel);
    }
    if (target->tls) {
        co_return co_await open_stream<TlsWs>(std::move(socket), !proxy, std::move(*target), std::move(extra),
                                              timeouts);
    }
    co_return co_await open_stream<PlainWs>(std::move(socket), !proxy, std::move(*target), std::move(extra),
                                            timeouts);
}

}  // namespace

WebSocket::WebSocket(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebSocket::WebSocket(WebSocket&&) noexcept = default;

WebSocket& WebSocket::operator=(WebSocket&& other) noexcept {
    if (this != &other) {
        if (impl_) impl_->shut();
        impl_ = std::move(other.impl_);
    }
    return *this;
}

WebSocket::~WebSocket() {
    if (impl_) impl_->shut();
}

asio::awaitable<Result<WsMessage>> WebSocket::read(std::optional<std::chrono::milliseconds> deadline) {
    if (!impl_) co_return Error{std::string(kClosed)};
    const auto impl = impl_;  // stays alive even if this object is dropped meanwhile
    co_return co_await impl->read(deadline);
}

asio::awaitable<Result<void>> WebSocket::write_text(std::string text) {
    if (!impl_) co_return Error{std::string(kClosed)};
    const auto impl = impl_;
    co_return co_await impl->write(std::move(text), false);
}

asio::awaitable<Result<void>> WebSocket::write_binary(std::string bytes) {
    if (!impl_) co_return Error{std::string(kClosed)};
    const auto impl = impl_;
    co_return co_await impl->write(std::move(bytes), true);
}

asio::awaitable<Result<void>> WebSocket::ping(std::string payload) {
    if (!impl_) co_return Error{std::string(kClosed)};
    const auto impl = impl_;
    co_return co_await impl->ping(std::move(payload));
}

asio::awaitable<Result<void>> WebSocket::ping() { return ping(std::string()); }

asio::awaitable<Result<void>> WebSocket::close(std::uint16_t code) {
    if (!impl_) co_return Error{std::string(kClosed)};
    const auto impl = impl_;
    co_return co_await impl->close(code);
}

int WebSocket::handshake_status() const { return impl_ ? impl_->status : 0; }

const WsHeaders& WebSocket::handshake_headers() const {
    static const WsHeaders kNone;
    return impl_ ? impl_->headers : kNone;
}

bool WebSocket::closed_by_peer() const { return impl_ && impl_->closed_by_peer; }

asio::awaitable<Result<WebSocket>> connect_websocket(WsRequest request, std::string_view proxy_key,
                                                     WsTimeouts timeouts) {
    if (!has_header(request.headers, "User-Agent")) {
        request.headers.emplace_back("User-Agent", std::string(kWsUserAgent));
    }
    return open_websocket(std::move(request.url), std::move(request.headers), std::string(proxy_key), true,
                          timeouts);
}

asio::awaitable<Result<WebSocket>> connect_websocket(std::string_view url, std::string_view proxy_key,
                                                     WsTimeouts timeouts) {
    return connect_websocket(WsRequest{std::string(url), {}}, proxy_key, timeouts);
}

asio::awaitable<Result<WebSocket>> connect_websocket_direct(std::string_view url, WsTimeouts timeouts) {
    return open_websocket(std::string(url), {}, {}, false, timeouts);
}

}  // namespace dudovevo
