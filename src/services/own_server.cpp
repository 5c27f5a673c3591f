/*
 * Sends requests to the maker's server and turns the answers into JSON values or error texts. The
 * bases come from an environment variable or, without one, from two built-in endpoints, and they
 * are tried in order until one gives an HTTP response. read_server_answer then sorts that response
 * into success or failure for the support, community and account wrappers, which differ in their
 * no-answer text and in whether the caller sees the status. Request bodies are wiped when the
 * request coroutine ends.
 */
#include "services/own_server.hpp"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/text.hpp"
#include "core/wipe.hpp"
#include "transport/url_parts.hpp"

namespace dudovevo {
namespace {

namespace json = boost::json;

bool is_ipv4_loopback(std::string_view host) {
    unsigned first = 0;
    const auto [p, ec] = std::from_chars(host.data(), host.data() + host.size(), first);
    return ec == std::errc{} && p != host.data() + host.size() && *p == '.' && first == 127;
}

bool is_loopback_host(const UrlParts& url) {
    switch (url.host_kind) {
        case UrlHostKind::Name: return url.host == "localhost";
        case UrlHostKind::Ipv4: return is_ipv4_loopback(url.host);
        case UrlHostKind::Ipv6: return url.host == "::1";
        case UrlHostKind::None: return false;
    }
    return false;
}

// https:// to any host, http:// only to this machine; no user name, query or fragment, since the
// request path is appended to the text as it stands.
bool acceptable_base(std::string_view base) {
    // Searched in the raw text, so even an empty fragment, a lone "#" at the end, is refused.
    if (base.find('#') != std::string_view::npos) return false;
    const auto url = parse_url_parts(base);
    if (!url || url->has_userinfo || url->encoded_query || url->host.empty()) return false;
    if (url->host_kind == UrlHostKind::None) return false;
    // A port may be left out, but one that is written must not be 0.
    if (url->port_text && url->port_number == 0) return false;
    switch (url->scheme) {
        case UrlScheme::Https: return true;
        case UrlScheme::Http: return is_loopback_host(*url);
        case UrlScheme::Ws:
        case UrlScheme::Wss:
        case UrlScheme::Other: return false;
    }
    return false;
}

std::string_view method_text(OwnServerMethod method) {
    switch (method) {
        case OwnServerMethod::Get: return "GET";
        case OwnServerMethod::Post: return "POST";
    }
    return "GET";
}

// Bases are built for every request: one line per refused value, not one per poll. The value itself
// is never printed, since a base may carry a secret path.
void warn_refused(std::string_view value) {
    static std::mutex mutex;
    static std::optional<std::string> last;
    std::lock_guard lock(mutex);
    // Only the latest refused value is remembered, so a value that comes back after a different
    // one is reported again.
    if (last == value) return;
    last = std::string(value);
    std::cerr << kServerUrlVariable
              << " is not an https:// base (http:// only to this machine); the maker's server is not used\n";
}

// Overwrites the texts of a request body when it goes out of scope.
struct BodyTexts {
    // Points into the request coroutine's own body, which must therefore not be moved from while
    // this object lives.
    json::value* body = nullptr;
    ~BodyTexts() {
        if (body != nullptr) wipe_json_texts(*body);
    }
};

}  // namespace

OwnServerBases own_server_bases_for(const char* setting) {
    // A value that is not valid UTF-8 is treated like an unset variable: the built-in bases are
    // used and nothing is reported as refused.
    if (setting == nullptr || !is_valid_utf8(setting)) {
        return {{endpoint(Endpoint::KestrixMain), endpoint(Endpoint::KestrixFallback)}, false};
    }
    std::string base(setting);
    while (!base.empty() && base.back() == '/') base.pop_back();
    // A refused setting gives no bases at all instead of the built-in ones, so a mistyped address
    // does not silently send requests elsewhere.
    if (!acceptable_base(base)) return {{}, true};
    return {{std::move(base)}, false};
}

std::vector<std::string> own_server_bases() {
    const std::string name(kServerUrlVariable);
    const char* setting = std::getenv(name.c_str());
    auto out = own_server_bases_for(setting);
    // An unset variable is never marked refused, so the pointer is not null here.
    if (out.refused) warn_refused(setting);
    return std::move(out.bases);
}

boost::asio::awaitable<std::optional<HttpResponse>> own_server_request(OwnServerMethod method,
                                                                       std::string path,
                                                                       std::optional<boost::json::value> body,
                                                                       std::optional<std::string> token) {
    // Whichever way the request ends (an abort included), the body's texts go with it.
    BodyTexts wipe{body ? &*body : nullptr};
    const std::vector<std::string> bases = own_server_bases();
    // Moves to the next base only when no response came back. An HTTP error such as 500 is a
    // response and ends the loop, so the second server is not asked.
    for (const auto& base : bases) {
        auto client = build_http_client(std::nullopt);
        HttpRequest request;
        request.method = std::string(method_text(method));
        request.url = base + path;
        request.timeout = kOwnServerTimeout;
        // Keeps the status when the body breaks off, so the reader can still tell a 401 from no
        // answer.
        request.keep_head_on_body_failure = true;
        if (body) {
            request.headers.emplace_back("Content-Type", "application/json");
            // Serialised anew for each base, because the previous request was moved into its
            // client and its bytes are to be wiped.
            request.body = write_json_sorted(*body);
            // Account bodies carry the password; the others are small enough to wipe as well.
            request.wipe_body = true;
        }
        if (token) request.headers.emplace_back("Authorization", "Bearer " + *token);
        auto reply = co_await client->send(std::move(request));
        if (reply) co_return std::move(*reply);
    }
    // Reached when each base failed or when there was none to try.
    co_return std::nullopt;
}

ServerReply read_server_answer(const std::optional<HttpResponse>& answer, std::string_view no_answer_text) {
    // Status 0 means no HTTP response, which lets fetch_account_profile keep the token when the
    // server is merely unreachable.
    if (!answer) return {0, Error{std::string(no_answer_text)}};
    const auto status = static_cast<std::uint16_t>(answer->status);
    json::value value;
    if (!answer->body_failed) {
        // A broken or unparsable body leaves the value null. With a 2xx status that is still a
        // success, and callers have to cope with missing members.
        if (auto parsed = parse_json(answer->body)) value = std::move(*parsed);
    }
    if (answer->status >= 200 && answer->status <= 299) return {status, std::move(value)};
    const auto* error = json_member(value, "error");
    // The server's own text goes to the user: a 403 with {"error": "x"} gives status 403 and the
    // error "x".
    if (error != nullptr && error->is_string()) return {status, Error{std::string(error->get_string())}};
    return {status, Error{"ошибка"}};
}

boost::asio::awaitable<Result<boost::json::value>> read_support_reply(std::string path,
                                                                      boost::json::value body) {
    auto answer =
        co_await own_server_request(OwnServerMethod::Post, std::move(path), std::move(body), std::nullopt);
    // Drops the status and passes on just the value or the error.
    co_return read_server_answer(answer, "нет связи с поддержкой").value;
}

boost::asio::awaitable<Result<boost::json::value>> read_community_reply(std::string path,
                                                                        boost::json::value body,
                                                                        std::string token) {
    auto answer = co_await own_server_request(OwnServerMethod::Post, std::move(path), std::move(body),
                                              std::move(token));
    co_return read_server_answer(answer, "нет связи с сервером").value;
}

boost::asio::awaitable<ServerReply> read_account_reply(OwnServerMethod method, std::string path,
                                                       std::optional<boost::json::value> body,
                                                       std::optional<std::string> token) {
    auto answer = co_await own_server_request(method, std::move(path), std::move(body), std::move(token));
    // Returns the whole reply, since the account code needs the status to recognise a 401.
    co_return read_server_answer(answer, "сервер Kestrix недоступен");
}

}  // namespace dudovevo
