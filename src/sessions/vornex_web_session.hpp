#pragma once

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "sessions/vornex_cookie.hpp"
#include "transport/http_client.hpp"
#include "venues/vornex/web_access.hpp"

namespace dudovevo {

// The one shared object through which every Vornex web request is built and sent.
class VornexWebClient final : public VornexWebAccess {
  public:
    VornexWebClient(std::string tz, std::shared_ptr<HttpClient> http, VornexSession session);

    const std::string& tz() const { return tz_; }
    const std::shared_ptr<HttpClient>& http() const { return http_; }
    VornexSession session() const;
    void replace_session(VornexSession session);
    // The counter's old value.
    std::uint64_t next_trace() { return trace_counter_.fetch_add(1, std::memory_order_relaxed); }

    boost::asio::awaitable<Result<std::string>> get_body(std::string_view path,
                                                         std::string extra_query) override;

  private:
    std::string tz_;
    std::shared_ptr<HttpClient> http_;
    mutable std::shared_mutex mutex_;
    VornexSession session_;
    std::atomic<std::uint64_t> trace_counter_{0};
};

// Built from the venue's proxy, the VN_ variables and the cookie of VN_COOKIE or the session file;
// null only when its HTTP client could not be made.
std::shared_ptr<VornexWebClient> new_vornex_web_client();

// Parses the pasted text into the session and stores it in the session file; the summary, or the
// error when the text has no c_token (nothing changes then).
Result<std::string> apply_vornex_cookie_text(VornexWebClient& client, std::string_view text);

std::string vornex_session_summary(const VornexWebClient& client);

// Adds (replacing one of the same name) only a non-empty value of visible ASCII and tabs.
void insert_header_if_valid(HttpHeaders& headers, std::string_view name, std::string_view value);

// The web API base, the path, "?r=" with the time in hex, the token and "&Platform=".
std::string vornex_request_url(const VornexWebClient& client, std::string_view path);

// The browser-like header set with the session cookie and a fresh traceId.
HttpHeaders vornex_request_headers(VornexWebClient& client);

// 32 hex digits: (t1 * multiplier mod 2^128) ^ t2 ^ (n << 64).
std::string vornex_trace_id(std::uint64_t n, std::uint64_t t1, std::uint64_t t2);

struct VornexReply {
    std::string body;
    std::int64_t elapsed_ms = 0;
};

// Sends a prepared request (GET or POST) on the client's HTTP client; a status outside 2xx gives
// "HTTP {}: {}" with the status text and the body's first 300 characters.
boost::asio::awaitable<Result<VornexReply>> vornex_get(const VornexWebClient& client, HttpRequest request);

}  // namespace dudovevo
