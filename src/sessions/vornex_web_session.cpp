/*
 * Builds the web client of one Vornex login and gives its requests their URL, headers and timing.
 * new_vornex_web_client fills a session from the environment and then lays a cookie over it, using
 * the same apply_vornex_cookie_text that takes pasted text. The request builders work on copies of
 * the session made under the client's shared lock, so a login can be replaced while requests are
 * running and no lock is held during a send.
 */
#include "sessions/vornex_web_session.hpp"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/text.hpp"
#include "core/venue_id.hpp"
#include "crypto/base64.hpp"
#include "crypto/digest.hpp"
#include "crypto/hex.hpp"
#include "sessions/vornex_requests.hpp"
#include "transport/proxy_registry.hpp"
#include "venues/request_text.hpp"

namespace dudovevo {

namespace {

// Spreads the bits of the time; odd, so no information is lost.
constexpr std::uint64_t kTraceMultiplier = 0x9E3779B97F4A7C15ULL;

// A variable that is set and valid UTF-8.
std::optional<std::string> env_text(const char* name) {
    const char* value = std::getenv(name);
    // Text that isn't valid UTF-8 counts as unset.
    if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

std::string cleaned_env(const char* name) {
    const auto value = env_text(name);
    return value ? clean_session_env_value(*value) : std::string();
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string hex_lower(std::uint64_t v) {
    constexpr char kDigits[] = "0123456789abcdef";
    // The loop below yields no digit for zero, so zero has its own answer.
    if (v == 0) return "0";
    std::string out;
    while (v != 0) {
        // Digits come out lowest first, so each goes to the front: 255 gives "ff".
        out.insert(out.begin(), kDigits[v & 0xF]);
        v >>= 4;
    }
    return out;
}

// The high 64 bits of the 128-bit product a * b.
std::uint64_t mul_high(std::uint64_t a, std::uint64_t b) {
    // Schoolbook multiplication on 32-bit halves, because a 64-bit product would lose the upper
    // half.
    const std::uint64_t a_lo = a & 0xFFFFFFFFULL;
    const std::uint64_t a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xFFFFFFFFULL;
    const std::uint64_t b_hi = b >> 32;
    const std::uint64_t lo_lo = a_lo * b_lo;
    const std::uint64_t hi_lo = a_hi * b_lo;
    const std::uint64_t lo_hi = a_lo * b_hi;
    // The sum just fits: two terms are at most 2^32 - 1 and the product at most (2^32 - 1)^2,
    // together 2^64 - 1. Its upper half is the carry into the result.
    const std::uint64_t cross = (lo_lo >> 32) + (hi_lo & 0xFFFFFFFFULL) + lo_hi;
    return a_hi * b_hi + (hi_lo >> 32) + (cross >> 32);
}

std::string hex64_padded(std::uint64_t v) {
    std::string out = hex_lower(v);
    // 64 bits give at most 16 digits, so the subtraction can't wrap.
    return std::string(16 - out.size(), '0') + out;
}

}  // namespace

VornexWebClient::VornexWebClient(std::string tz, std::shared_ptr<HttpClient> http, VornexSession session)
    : tz_(std::move(tz)), http_(std::move(http)), session_(std::move(session)) {}

// Returns a copy, so the caller reads its fields without the lock and sees one consistent login.
VornexSession VornexWebClient::session() const {
    std::shared_lock lock(mutex_);
    return session_;
}

void VornexWebClient::replace_session(VornexSession session) {
    std::unique_lock lock(mutex_);
    session_ = std::move(session);
}

std::shared_ptr<VornexWebClient> new_vornex_web_client() {
    auto http = build_http_client(proxy_for(stored_id(VenueId::Vornex)));
    if (!http) return nullptr;
    std::optional<std::string> cookie;
    // VN_COOKIE goes before the session file, and a value that is empty after cleaning counts as
    // unset.
    if (auto text = env_text("VN_COOKIE")) {
        if (std::string cleaned = clean_session_env_value(*text); !cleaned.empty())
            cookie = std::move(cleaned);
    }
    if (!cookie) cookie = read_session_file();
    // The base the cookie is laid over: fields it names replace these, the others stay.
    VornexSession start{
        .c_token = cleaned_env("VN_CTOKEN"),
        .d = cleaned_env("VN_DEVICE"),
        .user_id = cleaned_env("VN_USER_ID"),
        .account_id = cleaned_env("VN_ACCOUNT_ID"),
        .full_cookie = std::nullopt,
    };
    auto client =
        std::make_shared<VornexWebClient>(env_text("VN_TZ").value_or("3"), std::move(http), std::move(start));
    // A cookie without c_token is ignored and the values above remain. One that is accepted is
    // also written to the session file, even when it came from VN_COOKIE.
    if (cookie) (void)apply_vornex_cookie_text(*client, *cookie);
    return client;
}

Result<std::string> apply_vornex_cookie_text(VornexWebClient& client, std::string_view text) {
    const std::string cleaned = clean_cookie_text(text);
    // Parsing starts from the present session, so a text with only c_token keeps the known d,
    // user_id and account_id.
    auto session = session_from_cookie_text(cleaned, client.session());
    if (!session) {
        return Error{
            "в тексте нет c_token=... : на сайте Vornex открой консоль (F12 > Console), выполни "
            "copy(document.cookie) и вставь"};
    }
    client.replace_session(*session);
    (void)write_session_file(cleaned);  // the session in memory is what counts
    return vornex_session_summary(*session);
}

std::string vornex_session_summary(const VornexWebClient& client) {
    return vornex_session_summary(client.session());
}

// One forbidden byte drops the whole value, and a header of that name set earlier stays as it was.
// A line break in particular would end the header line early.
void insert_header_if_valid(HttpHeaders& headers, std::string_view name, std::string_view value) {
    if (value.empty()) return;
    for (char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 || b > 0x7E) && b != '\t') return;
    }
    for (auto& [n, v] : headers) {
        // HTTP header names ignore case, so "cookie" overwrites the value of "Cookie", which keeps
        // its place and spelling.
        if (iequals(n, name)) {
            v = std::string(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::string(value));
}

std::string vornex_request_url(const VornexWebClient& client, std::string_view path) {
    const auto r = static_cast<std::uint64_t>(now_ms());
    const std::string token = client.session().c_token;
    // A '%' marks the token as already encoded; encoding it again would turn %2B into %252B.
    const std::string encoded =
        token.find('%') != std::string::npos ? token : percent_encode_unreserved(token);
    // Callers append further parameters directly to this text, each starting with '&'.
    return endpoint(Endpoint::VornexWebApi) + std::string(path) + "?r=" + hex_lower(r) +
           "&c_token=" + encoded + "&Platform=";
}

// The 128-bit product is put together from its two halves. With t1 = 1, t2 = 0 and n = 2 the high
// half is 0000000000000002 and the low half is the multiplier itself, 9e3779b97f4a7c15.
std::string vornex_trace_id(std::uint64_t n, std::uint64_t t1, std::uint64_t t2) {
    // t2 and n fit 64 bits, so t2 only touches the low half and n only the high half.
    const std::uint64_t high = mul_high(t1, kTraceMultiplier) ^ n;
    const std::uint64_t low = (t1 * kTraceMultiplier) ^ t2;
    return hex64_padded(high) + hex64_padded(low);
}

HttpHeaders vornex_request_headers(VornexWebClient& client) {
    const VornexSession s = client.session();
    const std::string origin = endpoint(Endpoint::VornexWebOrigin);
    // The counter keeps trace ids apart when several requests fall into the same millisecond.
    const std::uint64_t n = client.next_trace();
    const auto t1 = static_cast<std::uint64_t>(now_ms());
    const auto t2 = static_cast<std::uint64_t>(now_ms());
    // A kept cookie list is sent as it was pasted, without adding tz. Otherwise the list is built
    // from the fields, and an unknown one appears with an empty value, as in "d=;".
    const std::string cookie = s.full_cookie ? *s.full_cookie
                                             : "c_token=" + s.c_token + "; d=" + s.d + "; tz=" + client.tz() +
                                                   "; user_id=" + s.user_id + "; account_id=" + s.account_id;
    HttpHeaders h;
    insert_header_if_valid(h, "platformId", "30");
    // With no known d this header is left out altogether, since empty values aren't inserted.
    insert_header_if_valid(h, "d", s.d);
    insert_header_if_valid(h, "channel", "official");
    insert_header_if_valid(h, "tz", client.tz());
    insert_header_if_valid(h, "osLanguage", "ru-RU");
    insert_header_if_valid(h, "Accept", "application/json, text/plain, */*");
    insert_header_if_valid(h, "Accept-Language", "ru-ru");
    insert_header_if_valid(h, "device_brand", "Mac OS_Chrome_156.0.0.0");
    insert_header_if_valid(h, "User-Agent", kVornexUserAgent);
    insert_header_if_valid(h, "traceId", vornex_trace_id(n, t1, t2));
    insert_header_if_valid(h, "Origin", origin);
    insert_header_if_valid(h, "Referer", origin + "/");
    insert_header_if_valid(h, "Cookie", cookie);
    return h;
}

// `path` is a view and the client is used through `this`; the coroutine body runs only once it is
// awaited, so both must still exist then, and the client until the reply is there. The method
// stays at HttpRequest's default.
boost::asio::awaitable<Result<std::string>> VornexWebClient::get_body(std::string_view path,
                                                                      std::string extra_query) {
    HttpRequest request;
    request.url = vornex_request_url(*this, path) + extra_query;
    request.headers = vornex_request_headers(*this);
    auto reply = co_await vornex_get(*this, std::move(request));
    if (!reply) co_return reply.error();
    co_return std::move(reply->body);
}

boost::asio::awaitable<Result<VornexReply>> vornex_get(const VornexWebClient& client, HttpRequest request) {
    // The steady clock doesn't jump when the wall clock is adjusted, so the elapsed time can't
    // turn negative.
    const auto sent = std::chrono::steady_clock::now();
    auto reply = co_await client.http()->send(std::move(request));
    // A failed send passes its own error on; only a received reply is judged by its status.
    if (!reply) co_return reply.error();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent)
            .count();
    if (reply->status < 200 || reply->status > 299) {
        co_return Error{"HTTP " + status_text(reply->status) + ": " + first_chars(reply->body, 300)};
    }
    co_return VornexReply{.body = std::move(reply->body), .elapsed_ms = static_cast<std::int64_t>(elapsed)};
}

}  // namespace dudovevo
