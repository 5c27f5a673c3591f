#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/text.hpp"
#include "net/signing_encodings.hpp"
#include "sessions/signing_seams.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo::signing {

namespace json = boost::json;

namespace detail {
WallClockMs session_clock = &now_ms;
OrderIdSource order_id_source = &next_client_order_id;
}  // namespace detail

namespace {

constexpr std::int64_t kGrvtSessionMs = 1'800'000;
// OrangeX tokens are renewed a minute before the venue lets them lapse.
constexpr std::int64_t kOrangexRenewEarlyMs = 60'000;
constexpr double kOrangexMinLifetimeS = 120;
// Far beyond any real token, and small enough that the expiry stays a valid 64-bit count.
constexpr double kOrangexMaxLifetimeS = 1e12;
constexpr std::size_t kLoginBodyChars = 120;

bool printable_or_tab(std::string_view text) {
    for (unsigned char c : text) {
        if (c != '\t' && (c < 0x20 || c > 0x7e)) return false;
    }
    return true;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Both logins post a JSON body to the venue's auth endpoint.
boost::asio::awaitable<Result<HttpResponse>> post_login(VenueClient& client, std::string url,
                                                        json::value body) {
    HttpRequest login;
    login.method = "POST";
    login.url = std::move(url);
    login.headers = {{"Content-Type", "application/json"}};
    login.body = write_json_sorted(body);
    co_return co_await client.http_client->send(std::move(login));
}

std::optional<std::string> usable_session(const VenueClient& client) {
    std::lock_guard lock(client.session_mutex);
    if (client.session_cache.token.empty() || detail::session_clock() >= client.session_cache.expires_ms) {
        return std::nullopt;
    }
    return client.session_cache.token;
}

void store_session(VenueClient& client, std::string token, std::int64_t expires_ms) {
    std::lock_guard lock(client.session_mutex);
    client.session_cache = VenueSession{std::move(token), expires_ms};
}

std::string join_pieces(const std::vector<std::string>& pieces) {
    std::string out;
    for (const std::string& piece : pieces) {
        if (!out.empty()) out += '&';
        out += piece;
    }
    return out;
}

std::string uuid_form(std::string_view hex32) {
    std::string out;
    const std::size_t groups[] = {8, 4, 4, 4, 12};
    std::size_t at = 0;
    for (std::size_t g : groups) {
        if (!out.empty()) out += '-';
        out += hex32.substr(std::min(at, hex32.size()), g);
        at += g;
    }
    return out;
}

Result<json::value> params_of(std::string_view body) {
    if (body.empty()) return json::value(json::object{});
    return parse_json(body);
}

const json::value* dotted(const json::value& v, std::string_view outer, std::string_view inner) {
    return json_member(json_member(&v, outer), inner);
}

}  // namespace

Result<SignedRequest> upbit(VenueClient& client, const SignInput& in) {
    std::string query_text = in.query;
    if (!in.body.empty()) {
        auto body = parse_json(in.body);
        if (!body) return body.error();
        query_text = join_pieces(query_pairs_of(*body));
    }
    json::object payload;
    payload["access_key"] = client.api_key;
    payload["nonce"] = uuid_form(detail::order_id_source(client));
    if (client.venue_id == "bithumb_krw") payload["timestamp"] = in.timestamp_ms;
    if (!query_text.empty()) {
        payload["query_hash"] = to_hex_lower(sha512(query_text));
        payload["query_hash_alg"] = "SHA512";
    }
    const std::string signing_input = base64_url_safe(std::string_view(R"({"alg":"HS256","typ":"JWT"})")) +
                                      "." + base64_url_safe(write_json_sorted(payload));
    const std::string token =
        signing_input + "." + base64_url_safe(hmac_sha256(client.api_secret, signing_input));
    const Endpoint base = client.venue_id == "bithumb_krw" ? Endpoint::BithumbRest : Endpoint::UpbitRest;

    return request_of(in, endpoint(base) + in.path + in.query_suffix, {{"Authorization", "Bearer " + token}});
}

Result<SignedRequest> grvt(VenueClient& client, const SignInput& in) {
    std::string account_id;
    {
        std::lock_guard lock(client.login_account_mutex);
        account_id = client.login_account_id;
    }
    SignedRequest out;
    out.request.method = "POST";
    out.request.url = endpoint(Endpoint::GrvtTrading) + in.path;
    out.request.headers = {{"Cookie", in.session},
                           {"X-Grvt-Account-Id", std::move(account_id)},
                           {"Content-Type", "application/json"}};
    out.request.body = in.body.empty() ? std::string("{}") : in.body;
    return out;
}

Result<SignedRequest> orangex(VenueClient& client, const SignInput& in) {
    auto params = params_of(in.body);
    if (!params) return params.error();
    json::object request;
    request["id"] = client.request_counter.fetch_add(1) + 1;
    request["jsonrpc"] = "2.0";
    request["method"] = in.path;
    request["params"] = std::move(*params);

    SignedRequest out;
    out.request.method = "POST";
    out.request.url = endpoint(Endpoint::OrangexRest) + "/api/v1" + in.path;
    out.request.headers = {{"Authorization", "bearer " + in.session}, {"Content-Type", "application/json"}};
    out.request.body = write_json_sorted(request);
    return out;
}

boost::asio::awaitable<Result<std::string>> grvt_session(VenueClient& client) {
    if (auto cached = usable_session(client)) co_return std::move(*cached);

    json::object login_body;
    login_body["api_key"] = client.api_key;
    auto reply = co_await post_login(client, endpoint(Endpoint::GrvtAuth) + "/auth/api_key/login",
                                     std::move(login_body));
    if (!reply) co_return reply.error();

    std::string cookie;
    for (const auto& [name, value] : reply->headers) {
        if (!iequals(name, "set-cookie") || !printable_or_tab(value)) continue;
        std::string_view part = std::string_view(value).substr(0, value.find(';'));
        part = trim_blanks(part);
        if (part.starts_with("gravity=")) {
            cookie = std::string(part);
            break;
        }
    }
    if (cookie.empty()) {
        co_return Error{
            "вход по API key не удался: " + first_utf8_chars(utf8_lossy(reply->body), kLoginBodyChars) +
            " (HTTP " + status_line_text(reply->status) + ")"};
    }
    std::string account_id;
    if (auto header = find_header(reply->headers, "x-grvt-account-id"); header && printable_or_tab(*header)) {
        account_id = std::string(*header);
    }
    store_session(client, cookie, detail::session_clock() + kGrvtSessionMs);
    {
        std::lock_guard lock(client.login_account_mutex);
        client.login_account_id = std::move(account_id);
    }
    co_return cookie;
}

boost::asio::awaitable<Result<std::string>> orangex_session(VenueClient& client) {
    if (auto cached = usable_session(client)) co_return std::move(*cached);

    json::object params;
    params["client_id"] = client.api_key;
    params["client_secret"] = client.api_secret;
    params["grant_type"] = "client_credentials";
    json::object login_body;
    login_body["id"] = 1;
    login_body["jsonrpc"] = "2.0";
    login_body["method"] = "/public/auth";
    login_body["params"] = std::move(params);
    auto reply = co_await post_login(client, endpoint(Endpoint::OrangexRest) + "/api/v1/public/auth",
                                     std::move(login_body));
    if (!reply) co_return reply.error();

    // The reply holds the token: never echoed.
    auto checked = check_venue_reply_quiet(client, *reply);
    if (!checked) co_return checked.error();
    std::string token = json_text(json_member(&*checked, "access_token"));
    if (token.empty()) co_return Error{"OrangeX: биржа не выдала токен"};
    const std::int64_t now = detail::session_clock();
    double lifetime_s = std::trunc(json_number(json_member(&*checked, "expires_in")));
    if (!(lifetime_s >= kOrangexMinLifetimeS)) lifetime_s = kOrangexMinLifetimeS;
    if (lifetime_s > kOrangexMaxLifetimeS) lifetime_s = kOrangexMaxLifetimeS;
    store_session(client, token, now + static_cast<std::int64_t>(lifetime_s) * 1000 - kOrangexRenewEarlyMs);
    co_return token;
}

bool session_refused(const VenueClient& client, const HttpResponse& reply) {
    const bool grvt = client.signing_key == "grvt_perp";
    const bool orangex = client.signing_key == "orangex_usdt";
    if (!grvt && !orangex) return false;
    if (reply.status == 401) return true;
    auto body = parse_json(reply.body);
    if (!body) return false;
    if (grvt) return json_number(json_member(&*body, "code")) == 1000;
    return json_number(dotted(*body, "error", "code")) == 13009;
}

void drop_session(VenueClient& client, std::string_view token) {
    std::lock_guard lock(client.session_mutex);
    if (client.session_cache.token == token) client.session_cache = VenueSession{};
}

}  // namespace dudovevo::signing
