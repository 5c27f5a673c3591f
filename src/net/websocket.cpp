// Every Beast WebSocket and TLS stream template of the program is instantiated here, once.
#include "net/websocket.hpp"

#include <openssl/ssl.h>
#include <openssl/tls1.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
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
#include <boost/url/parse.hpp>
#include <functional>
#include <type_traits>

#include "core/endpoints.hpp"
#include "net/proxy_registry.hpp"

namespace dudovevo {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Awaits made with this token return the error code as the first part of a tuple instead of
// throwing, so each step can turn a failure into a Result where it happens.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

constexpr std::string_view kTimedOut = kWsTimedOut;
constexpr std::string_view kCanceled = "IO error: Operation canceled";
constexpr std::string_view kClosed = kWsClosed;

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

// Plain ASCII comparison, so the locale has no say. Blanks, line breaks, colons and slashes fail,
// and so do the bytes of a non-ASCII host name.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

// Fills a Target or names the first thing that is wrong. A wss URL with host h, port 8443 and
// nothing after it but the query x=1 gives tls true, host_header "h:8443" and path "/?x=1".
Result<Target> parse_target(std::string_view url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed) return Error{"URL error: not a valid URL"};
    // The view points into `url`, which may be a temporary of the caller, so whatever Target keeps
    // is copied out of it.
    const boost::urls::url_view& u = *parsed;
    Target t;
    if (u.scheme_id() == boost::urls::scheme::wss) {
        t.tls = true;
    } else if (u.scheme_id() != boost::urls::scheme::ws) {
        return Error{"URL error: URL scheme not supported"};
    }

    switch (u.host_type()) {
        case boost::urls::host_type::name:
            // host_address() decodes percent escapes, so the check below sees the characters that
            // would really be sent: a "%20" in the host arrives as a blank and is refused.
            t.host = u.host_address();
            // The host goes into the resolver and into a proxy's CONNECT line: names only.
            for (char c : t.host) {
                if (!is_name_char(c)) return Error{"URL error: invalid host name"};
            }
            break;
        case boost::urls::host_type::ipv4:
            t.host = u.host_address();
            t.host_is_ip = true;
            break;
        case boost::urls::host_type::ipv6:
            t.host = u.host_address();
            t.host_is_ip = true;
            t.host_is_ipv6 = true;
            break;
        // Both leave the host empty, and the test after the switch turns that into an error.
        case boost::urls::host_type::none:
        case boost::urls::host_type::ipvfuture: break;
    }
    if (t.host.empty()) return Error{"URL error: no host name in the URL"};

    t.port = t.tls ? 443 : 80;
    // Unlike host_address(), encoded_host() keeps the brackets of an IPv6 address, which the Host
    // header needs.
    t.host_header = std::string(u.encoded_host());
    // A colon with no digits after it counts as no port and keeps the default.
    if (u.has_port() && !u.port().empty()) {
        // port_number() is also 0 when the digits do not fit 16 bits, so 70000 is refused here
        // just like 0.
        if (u.port_number() == 0) return Error{"URL error: invalid port"};
        t.port = u.port_number();
        t.host_header += ":" + std::string(u.port());
    }

    // The target stays percent-encoded and leaves out the fragment. It is empty or starts with '?'
    // when the URL has no path, and a request line needs the leading slash.
    t.path = std::string(u.encoded_target());
    if (!t.path.starts_with('/')) t.path.insert(0, "/");
    return t;
}

// A name or value with a line break would split the upgrade request.
bool valid_header(const std::pair<std::string, std::string>& field) {
    const auto& [name, value] = field;
    if (name.empty()) return false;
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first comparison too.
        if (c <= ' ' || c == ':' || c == 0x7F) return false;
    }
    for (char c : value) {
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

// HTTP field names ignore case, so a caller's "user-agent" counts as "User-Agent".
bool has_header(const WsHeaders& headers, std::string_view name) {
    for (const auto& field : headers) {
        if (beast::iequals(field.first, name)) return true;
    }
    return false;
}

// True for the whole WebSocket category, `closed` included; describe() therefore sorts that one
// out before it calls error_text().
bool is_websocket_error(const error_code& ec) {
    return ec.category() == make_error_code(websocket::error::closed).category();
}

// The text of a failure other than the peer's close.
std::string error_text(const error_code& ec) {
    // Tested first so that an abort has one fixed text on every platform. A watchdog's close also
    // ends operations this way, so callers ask fired() before they use this text.
    if (ec == asio::error::operation_aborted) return std::string(kCanceled);
    if (is_websocket_error(ec)) return "WebSocket protocol error: " + ec.message();
    if (ec.category() == asio::error::get_ssl_category()) return "TLS error: " + ec.message();
    return "IO error: " + ec.message();
}

// Bounds one step from the outside: when the time runs out it closes the connection, so whatever
// is pending on it ends, and the step reports a time-out instead of that operation's error. Made,
// fired and destroyed on the connection's executor.
class Watchdog {
  public:
    // The handler owns its share of the timer and the state, so it can still run after the
    // Watchdog is gone. What `on_expiry` captures by reference need only outlive the Watchdog.
    Watchdog(const asio::any_io_executor& executor, std::chrono::milliseconds limit,
             std::function<void()> on_expiry)
        : timer_(std::make_shared<asio::steady_timer>(executor, limit)), state_(std::make_shared<State>()) {
        timer_->async_wait([timer = timer_, state = state_, expire = std::move(on_expiry)](error_code ec) {
            // An expiry that is already queued cannot be cancelled and arrives without an error;
            // only `disarmed` stops it then.
            if (ec || state->disarmed) return;
            // Set before the close, so that the step finds it when its operation comes back
            // aborted.
            state->fired = true;
            expire();
        });
    }
    ~Watchdog() {
        state_->disarmed = true;
        timer_->cancel();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    bool fired() const { return state_->fired; }

  private:
    // Plain flags without a lock: the handler and the owner run on the same executor.
    struct State {
        bool disarmed = false;
        bool fired = false;
    };
    std::shared_ptr<asio::steady_timer> timer_;
    std::shared_ptr<State> state_;
};

Result<std::shared_ptr<ssl::context>> make_tls_context() {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    // tls_client negotiates the version with the server; this sets the lowest one accepted.
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    error_code ec;
    // Made per connection, so a changed SSL_CERT_FILE counts from the next connect on.
    context->set_default_verify_paths(ec);
    // Skipped after a failure, so the first error is the one reported.
    if (!ec) context->set_verify_mode(ssl::verify_peer, ec);
    if (ec) return Error{"TLS error: " + ec.message()};
    return context;
}

}  // namespace

// Hides the stream type, so that WebSocket handles plain and TLS connections alike. open() fills
// the status and the headers before a WebSocket is made from the object.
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
    // Set only when a read meets the peer's close, not by a failed write or ping.
    bool closed_by_peer = false;
};

namespace {

template <class Ws>
constexpr bool kIsTls = std::is_same_v<Ws, TlsWs>;

// One connection over either stream type. It must be owned by a shared_ptr, because its operations
// hold a reference to it while they are pending. Its flags have no lock, so use it on the socket's
// executor only.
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
        // Keeps the object alive across the awaits below, whatever the caller drops meanwhile.
        auto self = this->shared_from_this();
        const auto executor = ws_.get_executor();
        tcp::resolver resolver(executor);
        // One limit covers all the steps below. Closing the socket does not end a name lookup, so
        // the resolver is cancelled as well. The dog is declared after the resolver and so
        // destroyed before it, which keeps a late expiry from touching a dead resolver.
        const Watchdog dog(executor, timeouts_.connect, [self, &resolver] {
            resolver.cancel();
            self->shut();
        });
        const auto failed = [&](const error_code& ec) {
            return Error{dog.fired() ? std::string(kTimedOut) : error_text(ec)};
        };

        if (direct) {
            const std::string service = std::to_string(target.port);
            auto [resolve_ec, endpoints] = co_await resolver.async_resolve(target.host, service, use_tuple);
            if (resolve_ec) co_return failed(resolve_ec);
            // Tries the resolved endpoints in turn until one connects. The lowest layer is the TCP
            // socket for both stream types.
            auto [connect_ec, endpoint] =
                co_await asio::async_connect(beast::get_lowest_layer(ws_), endpoints, use_tuple);
            if (connect_ec) co_return failed(connect_ec);
        }

        if constexpr (kIsTls<Ws>) {
            auto& tls = ws_.next_layer();
            // SNI carries names only, never address literals.
            if (!target.host_is_ip && !SSL_set_tlsext_host_name(tls.native_handle(), target.host.c_str())) {
                co_return Error{"TLS error: cannot set the server name"};
            }
            // The certificate must match the host that was asked for, also when the bytes travel
            // through a proxy. This has to be set before the handshake, which is where the check
            // runs.
            tls.set_verify_callback(ssl::host_name_verification(target.host));
            auto [tls_ec] = co_await tls.async_handshake(ssl::stream_base::client, use_tuple);
            if (tls_ec) co_return failed(tls_ec);
        }

        // A longer message makes the read fail instead of growing the buffer further.
        ws_.read_message_max(kWsMessageMax);
        ws_.set_option(
            websocket::stream_base::decorator([extra = std::move(extra)](websocket::request_type& req) {
                // Beast's own agent is never sent: ours or the caller's takes its place, or none at all.
                req.erase(http::field::user_agent);
                // The first use of a name removes what Beast set under it; later uses are added
                // beside it. With "Cookie: a" and "cookie: b", the first erases and inserts, the
                // second only inserts, so both are sent. Erasing each time would lose the first.
                for (std::size_t i = 0; i < extra.size(); ++i) {
                    const auto& [name, value] = extra[i];
                    bool seen = false;
                    for (std::size_t j = 0; j < i && !seen; ++j) seen = beast::iequals(extra[j].first, name);
                    if (!seen) req.erase(name);
                    req.insert(name, value);
                }
            }));
        websocket::response_type response;
        auto [ws_ec] = co_await ws_.async_handshake(response, target.host_header, target.path, use_tuple);
        // The server answered, but not with an upgrade. The text carries its status, such as "HTTP
        // error: 403 Forbidden"; a time-out takes precedence.
        if (ws_ec == websocket::error::upgrade_declined && !dog.fired()) {
            // A server may leave the reason phrase out; the usual phrase for the status stands in
            // for it.
            const std::string_view reason =
                response.reason().empty() ? http::obsolete_reason(response.result()) : response.reason();
            co_return Error{"HTTP error: " + std::to_string(response.result_int()) + " " +
                            std::string(reason)};
        }
        if (ws_ec) co_return failed(ws_ec);

        // With keep-alive on, Beast pings a quiet peer halfway through the idle time and fails the
        // connection when the whole of it passes in silence. The handshake limit would also apply
        // to closing, which close() bounds with its own watchdog.
        websocket::stream_base::timeout idle{};
        idle.handshake_timeout = websocket::stream_base::none();  // the watchdog bounds the handshake
        idle.idle_timeout = timeouts_.idle;
        idle.keep_alive_pings = true;
        ws_.set_option(idle);

        // Copied only after success, because `response` ends with this coroutine.
        status = static_cast<int>(response.result_int());
        for (const auto& field : response) headers.emplace_back(field.name_string(), field.value());
        co_return Result<void>{};
    }

    asio::awaitable<Result<WsMessage>> read(std::optional<std::chrono::milliseconds> deadline) override {
        auto self = this->shared_from_this();
        // A read left over from an earlier call is joined, since Beast allows one at a time. If
        // the deadline is 100 ms and the message comes after 150, this call times out, the message
        // waits in arrived_, and the next call returns it at once.
        if (!arrived_ && !reading_) start_read();
        if (!arrived_) {
            if (deadline) {
                // Setting the expiry cancels a wait already pending on the timer, so there may be
                // only one reader at a time.
                wake_.expires_after(*deadline);
            } else {
                // Never expires by itself; only a cancel ends the wait.
                wake_.expires_at(asio::steady_timer::time_point::max());
            }
            // The wait ends by the deadline, by the finished read or by a cancel from outside.
            // arrived_ decides, not `ec`, so a message that lands just as the deadline passes is
            // still handed over.
            auto [ec] = co_await wake_.async_wait(use_tuple);
            // Cancelled without a message: the caller was aborted. The read itself goes on.
            if (!arrived_) co_return Error{std::string(ec ? kCanceled : kTimedOut)};
        }
        Result<WsMessage> out = std::move(*arrived_);
        // A moved-from optional still holds a value; without the reset the next call would return
        // the emptied message.
        arrived_.reset();
        co_return out;
    }

    // `data` lives in the coroutine frame because the buffer only points at it. Beast allows one
    // write at a time, so callers must await one before they start the next.
    asio::awaitable<Result<void>> write(std::string data, bool binary) override {
        auto self = this->shared_from_this();
        const Watchdog dog(ws_.get_executor(), timeouts_.write, [self] { self->shut(); });
        ws_.binary(binary);
        auto [ec, written] = co_await ws_.async_write(asio::buffer(data), use_tuple);
        // Asked before `ec`: once the dog has closed the socket, the connection is lost even if
        // this write had just finished.
        if (dog.fired()) co_return Error{std::string(kTimedOut)};
        if (ec) co_return Error{describe(ec)};
        co_return Result<void>{};
    }

    asio::awaitable<Result<void>> ping(std::string payload) override {
        auto self = this->shared_from_this();
        // The limit of a control frame: 125 bytes pass and 126 are refused. Making ping_data from
        // more would throw.
        if (payload.size() > websocket::ping_data::static_capacity) {
            co_return Error{"WebSocket protocol error: ping payload over 125 bytes"};
        }
        const Watchdog dog(ws_.get_executor(), timeouts_.write, [self] { self->shut(); });
        const websocket::ping_data data(payload.data(), payload.size());
        // Completes when the ping is sent, not when the pong arrives.
        auto [ec] = co_await ws_.async_ping(data, use_tuple);
        if (dog.fired()) co_return Error{std::string(kTimedOut)};
        if (ec) co_return Error{describe(ec)};
        co_return Result<void>{};
    }

    asio::awaitable<Result<void>> close(std::uint16_t code) override {
        auto self = this->shared_from_this();
        // Beast allows one close per stream; after the peer's close there is nothing left to close.
        if (we_closed_ || closed_by_peer) co_return Error{std::string(kClosed)};
        // Set before the await, so a second close() is refused while this one waits, and the read
        // handler does not take the peer's answer for a close of its own.
        we_closed_ = true;
        const Watchdog dog(ws_.get_executor(), timeouts_.close, [self] { self->shut(); });
        const websocket::close_reason reason(code);
        // Sends the close frame and waits for the peer's; a peer that never answers is cut off by
        // the dog.
        auto [ec] = co_await ws_.async_close(reason, use_tuple);
        if (dog.fired()) co_return Error{std::string(kTimedOut)};
        if (ec) co_return Error{describe(ec)};
        co_return Result<void>{};
    }

    // Sends neither a close frame nor a TLS shutdown. A repeated call finds the socket closed and
    // changes nothing.
    void shut() override {
        error_code ignored;
        beast::get_lowest_layer(ws_).close(ignored);
    }

  private:
    // The read runs on its own, so that a read deadline does not cancel it: Beast leaves a stream
    // unusable after a cancelled read. Whoever reads next takes its result.
    void start_read() {
        reading_ = true;
        // async_read appends, so the previous message would otherwise stand in front of the next.
        buffer_.clear();
        // The handler's reference keeps the stream and the buffer alive until the read ends. It
        // also means that dropping a WebSocket does not end the read; shut() has to.
        ws_.async_read(buffer_, [self = this->shared_from_this()](error_code ec, std::size_t) {
            self->reading_ = false;
            if (ec) {
                // The answer to our own close ends the read with the same error, so we_closed_
                // tells the two apart.
                if (ec == websocket::error::closed && !self->we_closed_) self->closed_by_peer = true;
                self->arrived_.emplace(Error{self->describe(ec)});
            } else {
                // Copied out now, since the next read reuses the buffer and changes got_binary().
                self->arrived_.emplace(
                    WsMessage{self->ws_.got_binary(), beast::buffers_to_string(self->buffer_.data())});
            }
            // Does nothing if nobody waits; the result stays in arrived_ for the next read.
            self->wake_.cancel();
        });
    }

    // Puts the peer's close into words: code 1001 with the reason "bye" gives "closed: 1001 bye",
    // and a close frame without a code gives kClosed.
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
    asio::steady_timer wake_;  // the reader waits on it; a finished read cancels it
    beast::flat_buffer buffer_;
    // At most one finished read, message or error. A new read starts only while this is empty, so
    // nothing is overwritten.
    std::optional<Result<WsMessage>> arrived_;
    bool reading_ = false;
    bool we_closed_ = false;
    WsTimeouts timeouts_;
};

// `target` is taken by value because open() uses it by reference across its awaits. A WebSocket is
// made only once the stream is open; on failure the stream is dropped with its socket.
template <class Ws>
asio::awaitable<Result<WebSocket>> open_stream(tcp::socket socket, bool direct, Target target,
                                               WsHeaders extra, WsTimeouts timeouts) {
    std::shared_ptr<StreamImpl<Ws>> impl;
    if constexpr (kIsTls<Ws>) {
        auto context = make_tls_context();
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
asio::awaitable<Result<WebSocket>> open_websocket(std::string url, WsHeaders extra, std::string venue_id,
                                                  bool use_proxy, WsTimeouts timeouts) {
    // Rewritten before parsing, so the checks and the Target apply to the address really used.
    auto target = parse_target(rewrite_url(url));
    if (!target) co_return target.error();
    for (const auto& field : extra) {
        if (!valid_header(field)) co_return Error{"HTTP format error: invalid header field"};
    }

    const std::optional<ProxyRecord> proxy = use_proxy ? proxy_for(venue_id) : std::nullopt;
    // The stream and its timers take their executor from this socket.
    tcp::socket socket(co_await asio::this_coro::executor);
    if (proxy) {
        // A CONNECT line needs the brackets of an IPv6 address; SOCKS5 takes the bare address.
        const bool brackets = target->host_is_ipv6 && proxy->kind == ProxyKind::Http;
        std::string tunnel_host = brackets ? "[" + target->host + "]" : target->host;
        // The tunnel has its own limit, so a connect through a proxy may take up to
        // timeouts.tunnel plus timeouts.connect.
        auto tunnel =
            co_await open_proxy_tunnel(*proxy, std::move(tunnel_host), target->port, timeouts.tunnel);
        if (!tunnel) co_return Error{"IO error: " + tunnel.error().text};
        socket = std::move(*tunnel);
    }
    if (target->tls) {
        // `!proxy` becomes `direct`: a tunnel is already connected, so open() skips the lookup and
        // the connect.
        co_return co_await open_stream<TlsWs>(std::move(socket), !proxy, std::move(*target), std::move(extra),
                                              timeouts);
    }
    co_return co_await open_stream<PlainWs>(std::move(socket), !proxy, std::move(*target), std::move(extra),
                                            timeouts);
}

}  // namespace

WebSocket::WebSocket(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moved-from object holds no Impl: its operations report kClosed and its destructor closes
// nothing.
WebSocket::WebSocket(WebSocket&&) noexcept = default;

// The old connection is shut explicitly, because a pending read holds its own reference and would
// keep it open. Without the self check an object assigned to itself would close its connection.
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

// The body starts only when awaited, so this object must still exist then.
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

// The reference points into the Impl and must not be used after this object is gone.
const WsHeaders& WebSocket::handshake_headers() const {
    static const WsHeaders kNone;
    return impl_ ? impl_->headers : kNone;
}

// Learned through reads only: while nobody reads, a peer's close goes unnoticed here.
bool WebSocket::closed_by_peer() const { return impl_ && impl_->closed_by_peer; }

// Not a coroutine itself: `venue_id` is copied during the call, so the view may end before the
// result is awaited.
asio::awaitable<Result<WebSocket>> connect_websocket(WsRequest request, std::string_view venue_id,
                                                     WsTimeouts timeouts) {
    if (!has_header(request.headers, "User-Agent")) {
        request.headers.emplace_back("User-Agent", std::string(kWsUserAgent));
    }
    return open_websocket(std::move(request.url), std::move(request.headers), std::string(venue_id), true,
                          timeouts);
}

asio::awaitable<Result<WebSocket>> connect_websocket(std::string_view url, std::string_view venue_id,
                                                     WsTimeouts timeouts) {
    return connect_websocket(WsRequest{std::string(url), {}}, venue_id, timeouts);
}

// Adds no User-Agent, so the upgrade request goes out without one.
asio::awaitable<Result<WebSocket>> connect_websocket_direct(std::string_view url, WsTimeouts timeouts) {
    return open_websocket(std::string(url), {}, {}, false, timeouts);
}

}  // namespace dudovevo
