#pragma once

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"
#include "transport/proxy_record.hpp"

namespace dudovevo {

// Header fields in order, names as given; a name may repeat.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;  // http:// or https://; rewritten by the endpoint overrides before it is used
    HttpHeaders headers;
    std::string body;
    // Bounds the whole request, connecting included; without one kDefaultRequestTimeout does.
    std::optional<std::chrono::milliseconds> timeout;
    // A larger (or smaller) bound for the body than kMaxResponseBody, for a big download.
    std::optional<std::size_t> body_limit{};
    // Called after each piece of the body arrived: the bytes so far and the length the head stated
    // (none without one). Runs on the request's own strand; it must not block.
    std::function<void(std::size_t received, std::optional<std::uint64_t> stated)> on_body_progress{};
    // When the head arrived but the body could not be read (a break, the time-out, a bad gzip), hand
    // back the head with an empty body and body_failed set instead of an error, so the caller can tell
    // an answer it could not read from no answer at all.
    bool keep_head_on_body_failure = false;
    // The body holds a password: its bytes are overwritten once the exchange is over.
    bool wipe_body = false;
};

struct HttpResponse {
    int status = 0;
    std::string reason;  // as the server sent it
    HttpHeaders headers;
    std::string body;  // gzip already decoded
    // When the status line and headers had arrived, before the body was read.
    std::chrono::steady_clock::time_point head_received;
    // Only with keep_head_on_body_failure: the body was lost after the head; `body` is empty.
    bool body_failed = false;
};

// Nothing may hang for ever: a request without its own time-out gets this one.
inline constexpr std::chrono::milliseconds kDefaultRequestTimeout{60'000};
// Reaching the server (or the proxy, through its tunnel) and the TLS handshake, each.
inline constexpr std::chrono::milliseconds kConnectTimeout{10'000};
inline constexpr std::size_t kMaxResponseHead = 64 * 1024;
// Applies to the body as received and again to its decoded form.
inline constexpr std::size_t kMaxResponseBody = 64 * 1024 * 1024;

// The value of the first field with this name, compared without regard to ASCII case.
std::optional<std::string_view> find_header(const HttpHeaders& headers, std::string_view name);

// "404 Not Found": the code and the standard reason phrase; the code alone when it has none.
std::string status_text(int status);

// HTTP/1.1 over TLS or in the clear, with keep-alive connections pooled per scheme, host and port
// and kept until the server closes them. Shared by std::shared_ptr; any number of tasks may send at
// once. With a proxy record every request goes through a tunnel of that proxy and never directly;
// the environment's proxy variables are not read.
class HttpClient {
  public:
    explicit HttpClient(std::optional<ProxyRecord> proxy);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // One request and its whole response. Failures are short texts that never quote the URL, a
    // header value, the request body or a proxy password. A request is sent a second time only when
    // writing it failed on a reused connection, so a venue never sees an order twice.
    boost::asio::awaitable<Result<HttpResponse>> send(HttpRequest request);

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

// A client with its own pool, through the proxy when there is one. Cannot fail.
std::shared_ptr<HttpClient> build_http_client(std::optional<ProxyRecord> proxy);

// build_http_client with the proxy the registry holds under the key; a new client on every call.
std::shared_ptr<HttpClient> http_client_for(std::string_view proxy_key);

}  // namespace dudovevo
