/*
 * Sends HTTP/1.1 requests over plain or TLS connections, directly or through a proxy, and returns
 * responses with gzip undone. A request flows through send_on: the URL is rewritten and parsed,
 * the message built, a connection taken from the idle pool or opened, and one exchange run on it.
 * A single deadline covers all of that, a retry included. The connection goes back to the pool
 * only when the exchange left it reusable. The pool and the TLS context sit in a shared Impl that
 * running requests hold, and its mutex guards the idle map.
 */
#include "transport/http_client.hpp"

#include <openssl/ssl.h>
#include <poll.h>

#include <algorithm>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <map>
#include <mutex>

#include "core/endpoints.hpp"
#include "core/text.hpp"
#include "core/wipe.hpp"
#include "transport/connect.hpp"
#include "transport/gzip.hpp"
#include "transport/proxy_registry.hpp"
#include "transport/proxy_tunnel.hpp"
#include "transport/url_parts.hpp"

namespace dudovevo {

namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

// Errors arrive as the first element of the result tuple instead of being thrown, so each step can
// put them into its own words.
constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);

// For the deadline of the whole request; a step cut short by its own smaller limit gets a
// different text.
constexpr std::string_view kTimedOut = "request timed out";

// ---- Pure helpers ----

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds ASCII letters only and ignores the locale, which is what header names need; other bytes
// must match exactly.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Strips the optional blanks around a header value. The view still points into the caller's text,
// and a value of blanks alone becomes empty.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// RFC 9110 token characters: what a method or a header name may be made of.
bool is_token(std::string_view s) {
    constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    if (s.empty()) return false;
    for (char c : s) {
        const bool alnum = (c >= '0' && c <= '9') || (lower(c) >= 'a' && lower(c) <= 'z');
        if (!alnum && kMarks.find(c) == std::string_view::npos) return false;
    }
    return true;
}

// A line break in a value would let it start header lines of its own.
bool is_field_value(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == s.npos; }

// A URL split into the forms the later steps need. host and authority are not interchangeable: for
// an IPv6 address only authority has the brackets.
struct Target {
    bool tls = false;
    std::string host;  // what is resolved, tunnelled to and verified; IPv6 without brackets
    std::uint16_t port = 0;
    std::string authority;  // the Host header: host, then ":port" unless it is the scheme's default
    std::string resource;   // path and query

    // The scheme is part of the key, so a TLS connection is never handed to a plain request. A
    // port other than the default shows up twice, as in h:8443:8443 for a host h, which does not
    // matter because the key is only compared and never parsed.
    std::string pool_key() const {
        return std::string(tls ? "https://" : "http://") + authority + ":" + std::to_string(port);
    }
};

// The URL is never quoted in these texts: query-signed venues carry a key in it.
Result<Target> parse_target(std::string_view url) {
    const auto uri = parse_url_parts(url);
    if (!uri) return Error{"invalid URL"};
    Target t;
    switch (uri->scheme) {
        case UrlScheme::Https: t.tls = true; break;
        case UrlScheme::Http: t.tls = false; break;
        case UrlScheme::Ws:
        case UrlScheme::Wss:
        case UrlScheme::Other: return Error{"unsupported URL scheme (only http and https)"};
    }
    // Nothing below would turn a user name into an Authorization header, so it is refused instead
    // of being dropped silently.
    if (uri->has_userinfo) return Error{"a URL with a user name is not supported"};
    std::string host_text;
    t.host = uri->host;
    switch (uri->host_kind) {
        case UrlHostKind::Ipv4: host_text = t.host; break;
        case UrlHostKind::Ipv6: host_text = "[" + t.host + "]"; break;
        case UrlHostKind::Name:
            // Lower case before the authority is built, so that two spellings of one name share a
            // pool key.
            for (char& c : t.host) c = lower(c);
            if (!is_host_name(t.host)) return Error{"invalid host in the URL"};
            host_text = t.host;
            break;
        case UrlHostKind::None: return Error{"invalid host in the URL"};
    }
    const std::uint16_t default_port = t.tls ? 443 : 80;
    t.port = default_port;
    // Only an absent port falls back to 443 or 80; one that was written but reads as 0 is an
    // error.
    if (uri->port_text) {
        if (uri->port_number == 0) return Error{"invalid port in the URL"};
        t.port = uri->port_number;
    }
    t.authority = t.port == default_port ? host_text : host_text + ":" + std::to_string(t.port);
    // A request target cannot be empty, so a URL with no path and the query a=1 asks for /?a=1.
    t.resource = uri->encoded_path.empty() ? std::string("/") : uri->encoded_path;
    if (uri->encoded_query) t.resource += "?" + *uri->encoded_query;
    return t;
}

using Message = http::request<http::string_body>;

// Takes the body out of the request and copies the headers. On an error the body is still in the
// request, because it is moved only after every header has passed.
Result<Message> build_message(HttpRequest& request, const Target& target) {
    if (!is_token(request.method)) return Error{"invalid request method"};
    Message message;
    // Beast's notation for HTTP/1.1, where connections stay open by default; the pool depends on
    // that.
    message.version(11);
    message.method_string(request.method);
    message.target(target.resource);
    for (const auto& [name, value] : request.headers) {
        // Never quote the value: it may be a key or a signature.
        if (!is_token(name) || !is_field_value(value)) return Error{"invalid request header"};
        // The Host is the rewritten URL's, whatever the caller thought.
        if (iequals(name, "Host")) continue;
        // insert keeps repeated headers as separate lines, where set would leave only the last
        // one.
        message.insert(name, value);
    }
    message.set(http::field::host, target.authority);
    // A caller that names its own encodings keeps them. A gzip answer is decoded either way, since
    // finish_response looks at the response and not at what was asked for.
    if (!find_header(request.headers, "Accept-Encoding")) message.set(http::field::accept_encoding, "gzip");
    message.body() = std::move(request.body);
    // Beast works out the Content-Length from the body, so the body has to be in place first.
    message.prepare_payload();
    return message;
}

// ---- Connections and the pool ----

struct Connection {
    explicit Connection(tcp::socket socket) : plain(std::move(socket)) {}
    Connection(tcp::socket socket, ssl::context& context) : tls(std::in_place, std::move(socket), context) {}

    // The TCP socket under either kind; for TLS it is the layer below the encryption.
    tcp::socket& socket() { return plain ? *plain : tls->next_layer(); }

    // Exactly one of plain and tls is filled, by whichever constructor ran, and send_on picks the
    // stream to use by that.
    std::optional<tcp::socket> plain;
    std::optional<ssl::stream<tcp::socket>> tls;
    boost::beast::flat_buffer buffer;  // bytes read past a response end up here
    // Set when the connection goes into the pool. Only a connection with this flag gets a second
    // attempt after a failed write.
    bool reused = false;
};

// An idle keep-alive connection has nothing to say: when it is readable the server closed it, or
// sent something nobody asked for. Either way it cannot carry a request.
bool still_usable(Connection& c) {
    // Leftover bytes belong to no request, and the next response would be parsed starting from
    // them.
    if (c.buffer.size() != 0 || !c.socket().is_open()) return false;
    // Bytes OpenSSL has already taken off the socket and decrypted are invisible to poll, so they
    // are asked for separately.
    if (c.tls && SSL_pending(c.tls->native_handle()) > 0) return false;
    pollfd probe{c.socket().native_handle(), POLLIN, 0};
    // The zero timeout makes this a probe that never blocks. A hang-up or socket error counts as
    // an event although only POLLIN is requested, and a failed poll returns -1, so both rule the
    // connection out.
    return ::poll(&probe, 1, 0) == 0;
}

}  // namespace

// The state behind a client, shared between the HttpClient and each request it has running. proxy
// and tls are set once by the constructor; idle changes under the mutex.
struct HttpClient::Impl {
    // One TLS context per client; a failure to load the roots leaves one that trusts nothing.
    explicit Impl(std::optional<ProxyRecord> record)
        : proxy(std::move(record)), tls(shared_tls_context(ignored)) {}

    // An idle connection for the key that the server has not closed, or null.
    std::unique_ptr<Connection> take(const std::string& key) {
        // Goes on until a connection passes the probe or the key has none left. Rejected ones are
        // destroyed at the end of their pass, which closes them, so stale connections leave the
        // pool as they are met.
        for (;;) {
            std::unique_ptr<Connection> candidate;
            {
                // The lock covers the map alone. Probing and closing happen after it is released,
                // so other requests do not wait for those system calls.
                std::lock_guard lock(mutex);
                auto it = idle.find(key);
                if (it == idle.end() || it->second.empty()) return nullptr;
                // The connection returned last goes first, as the server is least likely to have
                // closed it for being idle.
                candidate = std::move(it->second.back());
                it->second.pop_back();
            }
            if (still_usable(*candidate)) return candidate;
        }
    }

    // The connection must have no operation running and its reused flag already set, because
    // another request may take it as soon as the lock is released.
    void give_back(const std::string& key, std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex);
        idle[key].push_back(std::move(connection));
    }

    // Must stay declared before tls: the constructor passes it to shared_tls_context while tls is
    // being initialised, and members are initialised in declaration order.
    error_code ignored;
    // Empty means direct connections. It never changes, so every pooled connection of a client
    // took the same route and the pool key needs no proxy part.
    const std::optional<ProxyRecord> proxy;
    std::shared_ptr<ssl::context> tls;
    std::mutex mutex;
    // Keyed by Target::pool_key, with each list used as a stack.
    std::map<std::string, std::vector<std::unique_ptr<Connection>>> idle;
};

namespace {

// ---- I/O with deadlines ----

asio::awaitable<Result<tcp::socket>> connect_direct(const Target& target, Clock::time_point deadline) {
    // The step gets kConnectTimeout or what is left of the request, whichever is shorter. If the
    // limit were 10 s, a request with 30 s left would fail after 10 s with "connection timed out",
    // and one with 4 s left after 4 s with "request timed out".
    const auto step_deadline = std::min(deadline, Clock::now() + kConnectTimeout);
    const std::string_view late = step_deadline < deadline ? "connection timed out" : kTimedOut;
    tcp::socket socket(co_await asio::this_coro::executor);
    const auto failed = co_await open_tcp(socket, target.host, target.port, step_deadline);
    if (!failed) co_return std::move(socket);
    // Tested before the stage and the code, because a late or cancelled wait carries an empty
    // error code whose message would read as success. Both cases get the same text here.
    if (failed->timed_out || failed->cancelled) co_return Error{std::string(late)};
    if (failed->resolving) co_return Error{"cannot resolve " + target.host + ": " + failed->error.message()};
    co_return Error{"connection failed: " + failed->error.message()};
}

// The tunnel's result in a form the deadline race can hold.
struct Tunnelled {
    // Filled on success; otherwise error holds the reason.
    std::optional<tcp::socket> socket;
    std::string error;
};

// Needs impl->proxy to be set. The arguments are taken by value so that the coroutine owns what it
// works on while it races the deadline.
asio::awaitable<Tunnelled> tunnel(std::shared_ptr<HttpClient::Impl> impl, Target target) {
    auto opened = co_await open_proxy_tunnel(*impl->proxy, target.host, target.port);
    if (!opened) co_return Tunnelled{std::nullopt, opened.error().text};
    co_return Tunnelled{std::move(*opened), {}};
}

// Returns a connection ready to carry a request. TLS runs on top of the tunnel as it does on a
// direct socket, so the certificate is checked against the target's host and not the proxy's.
asio::awaitable<Result<std::unique_ptr<Connection>>> open_connection(std::shared_ptr<HttpClient::Impl> impl,
                                                                     const Target& target,
                                                                     Clock::time_point deadline) {
    std::optional<tcp::socket> socket;
    if (impl->proxy) {
        // Through the proxy or not at all: falling back to a direct connection would show the
        // venue the trader's own address.
        auto opened = co_await with_deadline(tunnel(impl, target), deadline);
        // At this level the tunnel is bounded by the request's deadline alone, while a direct
        // connect also has kConnectTimeout.
        if (!opened) co_return Error{std::string(kTimedOut)};
        if (!opened->socket) co_return Error{std::move(opened->error)};  // the tunnel's own words
        socket = std::move(opened->socket);
    } else {
        auto opened = co_await connect_direct(target, deadline);
        if (!opened) co_return opened.error();
        socket.emplace(std::move(*opened));
    }
    error_code ignored;
    // Sends small requests at once instead of waiting to fill a segment. A failure costs only some
    // delay, so it is ignored.
    socket->set_option(tcp::no_delay(true), ignored);

    if (!target.tls) co_return std::make_unique<Connection>(std::move(*socket));

    auto connection = std::make_unique<Connection>(std::move(*socket), *impl->tls);
    // The handshake gets a fresh kConnectTimeout, so a direct connect and its handshake may
    // together take up to twice that, still within the request's deadline.
    const auto step_deadline = std::min(deadline, Clock::now() + kConnectTimeout);
    const auto failed = co_await tls_handshake(*connection->tls, target.host, step_deadline);
    if (!failed) co_return std::move(connection);
    if (failed->server_name) co_return Error{"tls handshake failed: cannot set the server name"};
    if (failed->timed_out || failed->cancelled) {
        co_return Error{step_deadline < deadline ? "tls handshake timed out" : std::string(kTimedOut)};
    }
    co_return Error{"tls handshake failed: " + failed->error.message()};
}

// The outcome of one attempt. The starting values stand for a failure on a connection to be
// dropped, so an early return has to fill in only what differs.
struct Exchange {
    Result<HttpResponse> result = Error{};
    bool write_failed = false;  // nothing of a response was read: the request may be sent again
    bool reusable = false;      // the connection may carry another request
};

// head_done chooses how a close is worded: no answer at all, or an answer cut short. body_limit
// serves the text only.
Error read_error(const error_code& ec, bool head_done, std::size_t body_limit = kMaxResponseBody) {
    if (ec == http::error::header_limit) {
        return Error{"response head over " + std::to_string(kMaxResponseHead) + " bytes"};
    }
    if (ec == http::error::body_limit) {
        return Error{"response body over " + std::to_string(body_limit) + " bytes"};
    }
    // One event under several codes: Beast's for a close between or inside messages, Asio's plain
    // end of file, and stream_truncated for a TLS peer that left without a closing alert.
    const bool closed = ec == http::error::end_of_stream || ec == http::error::partial_message ||
                        ec == asio::error::eof || ec == ssl::error::stream_truncated;
    if (closed) {
        return Error{head_done ? "connection closed in the middle of the response"
                               : "connection closed before the response"};
    }
    return Error{"reading the response failed: " + ec.message()};
}

// Consumes the message: the body is moved out and the headers are copied. head is the time the
// headers arrived, passed through unchanged.
Result<HttpResponse> finish_response(http::response<http::string_body>&& message, Clock::time_point head,
                                     std::size_t body_limit) {
    HttpResponse out;
    out.status = static_cast<int>(message.result_int());
    out.reason = std::string(message.reason());
    out.head_received = head;
    bool gzip = false;
    for (const auto& field : message) {
        const std::string_view name = field.name_string();
        // Only the single value gzip counts. With a list such as "gzip, br" the body and its
        // headers are handed over as received.
        if (iequals(name, "Content-Encoding") && iequals(trimmed(field.value()), "gzip")) gzip = true;
        out.headers.emplace_back(std::string(name), std::string(field.value()));
    }
    out.body = std::move(message.body());
    // An answer to HEAD may name gzip and have no body; gunzip would reject the empty text as "not
    // gzip data".
    if (gzip && !out.body.empty()) {
        // The limit applies a second time here. With a limit of 1000, a 300-byte body passed the
        // parser but still fails if it unpacks to 1001 bytes.
        auto plain = gunzip(out.body, body_limit);
        if (!plain) return Error{"cannot decode the gzip body: " + plain.error().text};
        out.body = std::move(*plain);
        // The headers now describe the body as it is handed over.
        std::erase_if(out.headers, [](const auto& h) {
            return iequals(h.first, "Content-Encoding") || iequals(h.first, "Content-Length");
        });
    }
    return out;
}

// How the body is read: its bound, and who hears of each piece.
struct BodyReading {
    std::size_t limit = kMaxResponseBody;
    // Points at the callback inside the request, which send_on keeps until it ends. The function
    // itself may be empty, so exchange tests both the pointer and what it points to.
    const std::function<void(std::size_t, std::optional<std::uint64_t>)>* progress = nullptr;
    bool keep_head = false;  // a body lost after the head gives the head alone
};

// The body piece by piece, telling the progress callback after each read.
template <class Stream>
asio::awaitable<std::optional<Error>> read_body_in_pieces(Stream& stream, boost::beast::flat_buffer& buffer,
                                                          http::response_parser<http::string_body>& parser,
                                                          BodyReading reading, Clock::time_point deadline) {
    // The Content-Length, or nothing for a chunked body. For a gzip response both this and the
    // running size count compressed bytes, because decoding comes later.
    std::optional<std::uint64_t> stated;
    if (const auto length = parser.content_length()) stated = *length;
    // Once before any read: the caller learns that the head is in.
    (*reading.progress)(parser.get().body().size(), stated);
    // Each read races the same fixed deadline, so a server that trickles small pieces cannot
    // stretch the request.
    while (!parser.is_done()) {
        auto piece =
            co_await with_deadline(http::async_read_some(stream, buffer, parser, use_tuple), deadline);
        if (!piece) co_return Error{std::string(kTimedOut)};
        if (const auto& [ec, n] = *piece; ec) co_return read_error(ec, true, reading.limit);
        (*reading.progress)(parser.get().body().size(), stated);
    }
    co_return std::nullopt;
}

// The status line and headers of a response whose body is lost.
HttpResponse head_only(const http::response<http::string_body>& message, Clock::time_point head) {
    HttpResponse out;
    out.status = static_cast<int>(message.result_int());
    out.reason = std::string(message.reason());
    out.head_received = head;
    for (const auto& field : message) {
        out.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    // Tells a lost body from one that was empty to begin with. Any part that did arrive is not
    // copied, and the headers stay as the server sent them.
    out.body_failed = true;
    return out;
}

// Writes the message and reads its final response on an open connection. Each early return leaves
// reusable false, since a stream abandoned halfway cannot carry another request. The message is
// not consumed, so send_on can write it again.
template <class Stream>
asio::awaitable<Exchange> exchange(Stream& stream, boost::beast::flat_buffer& buffer, Message& message,
                                   Clock::time_point deadline, BodyReading reading) {
    Exchange out;
    auto written = co_await with_deadline(http::async_write(stream, message, use_tuple), deadline);
    // write_failed stays false here: the deadline is used up, and a second attempt would have no
    // time to run.
    if (!written) {
        out.result = Error{std::string(kTimedOut)};
        co_return out;
    }
    if (const auto& [ec, n] = *written; ec) {
        out.result = Error{"sending the request failed: " + ec.message()};
        out.write_failed = true;
        co_return out;
    }

    // Informational answers (103 Early Hints and the like) come before the real one.
    std::optional<http::response_parser<http::string_body>> parser;
    // A parser handles one message, so each informational answer needs a new one. The buffer
    // carries over because it may already hold the start of the next head.
    for (;;) {
        parser.emplace();
        parser->header_limit(static_cast<std::uint32_t>(kMaxResponseHead));
        // Set before the head is read, as Beast compares a stated Content-Length with it right
        // there. The header read can therefore fail with body_limit too.
        parser->body_limit(reading.limit);
        // An answer to HEAD may state a length without sending a body; the parser would otherwise
        // wait for bytes that never come.
        if (message.method() == http::verb::head) parser->skip(true);
        auto head =
            co_await with_deadline(http::async_read_header(stream, buffer, *parser, use_tuple), deadline);
        if (!head) {
            out.result = Error{std::string(kTimedOut)};
            co_return out;
        }
        if (const auto& [ec, n] = *head; ec) {
            out.result = read_error(ec, false, reading.limit);
            co_return out;
        }
        const unsigned status = parser->get().result_int();
        // A 103 goes round again and a 200 leaves the loop. So does 101, because after it the
        // connection no longer speaks HTTP and no further response would follow.
        if (status < 100 || status >= 200 || status == 101) break;
        // An informational answer is normally complete with its head. If the parser still expects
        // something, it is read off so that the next head starts at the right byte.
        if (!parser->is_done()) {
            auto rest =
                co_await with_deadline(http::async_read(stream, buffer, *parser, use_tuple), deadline);
            if (!rest || std::get<0>(*rest)) {
                out.result = rest ? read_error(std::get<0>(*rest), true) : Error{std::string(kTimedOut)};
                co_return out;
            }
        }
    }
    // Taken after the final head and before the body, so a long download does not shift it.
    const Clock::time_point head_received = Clock::now();

    // A response that is complete with its head, such as a 204, takes neither branch, and the
    // progress callback is not called for it.
    if (!parser->is_done() && reading.progress != nullptr && *reading.progress) {
        auto failed = co_await read_body_in_pieces(stream, buffer, *parser, reading, deadline);
        if (failed) {
            // With keep_head a lost body is not an error: the caller gets the status and headers,
            // marked by body_failed.
            if (reading.keep_head) {
                out.result = head_only(parser->get(), head_received);
            } else {
                out.result = std::move(*failed);
            }
            co_return out;
        }
    } else if (!parser->is_done()) {
        auto body = co_await with_deadline(http::async_read(stream, buffer, *parser, use_tuple), deadline);
        if (!body) {
            if (reading.keep_head) {
                out.result = head_only(parser->get(), head_received);
            } else {
                out.result = Error{std::string(kTimedOut)};
            }
            co_return out;
        }
        if (const auto& [ec, n] = *body; ec) {
            if (reading.keep_head) {
                out.result = head_only(parser->get(), head_received);
            } else {
                out.result = read_error(ec, true, reading.limit);
            }
            co_return out;
        }
    }
    // Read before release moves the message out of the parser. A 101 is kept out of the pool even
    // if its headers allow reuse.
    const bool keep_alive = parser->keep_alive() && parser->get().result_int() != 101;
    // Also made before release: a body that arrived whole may still fail to unpack, and then this
    // head is what remains to return.
    auto head_copy = reading.keep_head ? std::optional<HttpResponse>(head_only(parser->get(), head_received))
                                       : std::nullopt;
    out.result = finish_response(parser->release(), head_received, reading.limit);
    // Worked out before head_copy can replace the error, so a body that could not be decoded still
    // costs the connection.
    out.reusable = keep_alive && out.result.has_value();
    if (!out.result && head_copy) out.result = std::move(*head_copy);
    co_return out;
}

// Wipes the text it watches when the request's coroutine ends, whichever way it ends.
struct BodyWipe {
    // Null means nothing to wipe. The text must be declared before this object, so that it still
    // exists when the destructor runs.
    std::string* text = nullptr;
    ~BodyWipe() {
        if (text != nullptr) wipe_text(*text);
    }
};

asio::awaitable<Result<HttpResponse>> send_on(std::shared_ptr<HttpClient::Impl> impl, HttpRequest request) {
    // Set up before the first step that can fail, so a refused URL wipes the body as well.
    BodyWipe request_wipe{request.wipe_body ? &request.body : nullptr};
    // A fixed point in time for the whole request: the second attempt gets what is left, not a new
    // timeout.
    const auto deadline = Clock::now() + request.timeout.value_or(kDefaultRequestTimeout);
    // The rewritten URL is what gets parsed, so the address, the Host header and the pool key all
    // follow it.
    auto target = parse_target(rewrite_url(request.url));
    if (!target) co_return target.error();
    auto message = build_message(request, *target);
    if (!message) co_return message.error();
    // The body now lives in the message, but moving a short string can leave its characters behind
    // in the source, so both texts are watched.
    BodyWipe message_wipe{request.wipe_body ? &message->body() : nullptr};
    const std::string key = target->pool_key();
    const BodyReading reading{request.body_limit.value_or(kMaxResponseBody), &request.on_body_progress,
                              request.keep_head_on_body_failure};

    // Two passes at most. The first may use a pooled connection; the second always opens one,
    // whose reused flag is false, so a failed write there is final.
    for (bool first = true;; first = false) {
        std::unique_ptr<Connection> connection = first ? impl->take(key) : nullptr;
        if (!connection) {
            auto opened = co_await open_connection(impl, *target, deadline);
            if (!opened) co_return opened.error();
            connection = std::move(*opened);
        }
        // Two statements, not one conditional: g++ 12 mishandles co_await inside ?:.
        Exchange done;
        if (connection->tls) {
            done = co_await exchange(*connection->tls, connection->buffer, *message, deadline, reading);
        } else {
            done = co_await exchange(*connection->plain, connection->buffer, *message, deadline, reading);
        }
        // A kept connection the server had just closed: nothing reached it, so once more on a
        // fresh one. Any later failure is final, since the server may have acted on the request.
        if (done.write_failed && connection->reused) continue;
        // A connection that is not given back is destroyed on return, which closes it.
        if (done.reusable) {
            connection->reused = true;
            impl->give_back(key, std::move(connection));
        }
        co_return std::move(done.result);
    }
}

}  // namespace

// The first match wins when a header is repeated. The view points into headers and lasts only as
// long as they do; a header with an empty value gives an empty view, not nullopt.
std::optional<std::string_view> find_header(const HttpHeaders& headers, std::string_view name) {
    for (const auto& [n, v] : headers) {
        if (iequals(n, name)) return std::string_view(v);
    }
    return std::nullopt;
}

// The phrase comes from this table and not from the server: 404 gives "404 Not Found", while an
// unlisted 599 gives just "599".
std::string status_text(int status) {
    std::string_view phrase;
    switch (status) {
        case 100: phrase = "Continue"; break;
        case 101: phrase = "Switching Protocols"; break;
        case 102: phrase = "Processing"; break;
        case 103: phrase = "Early Hints"; break;
        case 200: phrase = "OK"; break;
        case 201: phrase = "Created"; break;
        case 202: phrase = "Accepted"; break;
        case 203: phrase = "Non-Authoritative Information"; break;
        case 204: phrase = "No Content"; break;
        case 205: phrase = "Reset Content"; break;
        case 206: phrase = "Partial Content"; break;
        case 207: phrase = "Multi-Status"; break;
        case 208: phrase = "Already Reported"; break;
        case 226: phrase = "IM Used"; break;
        case 300: phrase = "Multiple Choices"; break;
        case 301: phrase = "Moved Permanently"; break;
        case 302: phrase = "Found"; break;
        case 303: phrase = "See Other"; break;
        case 304: phrase = "Not Modified"; break;
        case 305: phrase = "Use Proxy"; break;
        case 307: phrase = "Temporary Redirect"; break;
        case 308: phrase = "Permanent Redirect"; break;
        case 400: phrase = "Bad Request"; break;
        case 401: phrase = "Unauthorized"; break;
        case 402: phrase = "Payment Required"; break;
        case 403: phrase = "Forbidden"; break;
        case 404: phrase = "Not Found"; break;
        case 405: phrase = "Method Not Allowed"; break;
        case 406: phrase = "Not Acceptable"; break;
        case 407: phrase = "Proxy Authentication Required"; break;
        case 408: phrase = "Request Timeout"; break;
        case 409: phrase = "Conflict"; break;
        case 410: phrase = "Gone"; break;
        case 411: phrase = "Length Required"; break;
        case 412: phrase = "Precondition Failed"; break;
        case 413: phrase = "Payload Too Large"; break;
        case 414: phrase = "URI Too Long"; break;
        case 415: phrase = "Unsupported Media Type"; break;
        case 416: phrase = "Range Not Satisfiable"; break;
        case 417: phrase = "Expectation Failed"; break;
        case 418: phrase = "I'm a teapot"; break;
        case 421: phrase = "Misdirected Request"; break;
        case 422: phrase = "Unprocessable Entity"; break;
        case 423: phrase = "Locked"; break;
        case 424: phrase = "Failed Dependency"; break;
        case 425: phrase = "Too Early"; break;
        case 426: phrase = "Upgrade Required"; break;
        case 428: phrase = "Precondition Required"; break;
        case 429: phrase = "Too Many Requests"; break;
        case 431: phrase = "Request Header Fields Too Large"; break;
        case 451: phrase = "Unavailable For Legal Reasons"; break;
        case 500: phrase = "Internal Server Error"; break;
        case 501: phrase = "Not Implemented"; break;
        case 502: phrase = "Bad Gateway"; break;
        case 503: phrase = "Service Unavailable"; break;
        case 504: phrase = "Gateway Timeout"; break;
        case 505: phrase = "HTTP Version Not Supported"; break;
        case 506: phrase = "Variant Also Negotiates"; break;
        case 507: phrase = "Insufficient Storage"; break;
        case 508: phrase = "Loop Detected"; break;
        case 510: phrase = "Not Extended"; break;
        case 511: phrase = "Network Authentication Required"; break;
        default: break;
    }
    std::string out = std::to_string(status);
    if (!phrase.empty()) out += " " + std::string(phrase);
    return out;
}

HttpClient::HttpClient(std::optional<ProxyRecord> proxy) : impl_(std::make_shared<Impl>(std::move(proxy))) {}

// Gives up the client's share of Impl; the idle connections close once the last running request
// has let go of it too.
HttpClient::~HttpClient() = default;

asio::awaitable<Result<HttpResponse>> HttpClient::send(HttpRequest request) {
    // The coroutine holds the state, so a client dropped mid-request stays alive until it ends.
    return send_on(impl_, std::move(request));
}

// Each call makes a client with an empty pool of its own, so connections are reused only by
// callers that keep the client.
std::shared_ptr<HttpClient> build_http_client(std::optional<ProxyRecord> proxy) {
    return std::make_shared<HttpClient>(std::move(proxy));
}

// The proxy is looked up once, here, and stored in the client; a later lookup result does not
// reach a client already built.
std::shared_ptr<HttpClient> http_client_for(std::string_view proxy_key) {
    return build_http_client(proxy_for(proxy_key));
}

}  // namespace dudovevo
