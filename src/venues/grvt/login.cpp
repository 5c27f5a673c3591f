/*
 * Logs in to GRVT with the API key and keeps the session cookie for later calls. login returns a
 * cookie the session still holds, or else asks for a new one and stores it with its expiry and the
 * account id from the reply. login_refused tells from a later reply that the venue no longer
 * accepts the login.
 */
#include "venues/grvt/login.hpp"

#include <boost/json/object.hpp>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/text.hpp"
#include "venues/reply_text.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::grvt {

namespace json = boost::json;

namespace {

// Thirty minutes, counted from the arrival of the login reply by the local clock.
constexpr std::int64_t kGrvtSessionMs = 1'800'000;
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

// Header names ignore case in HTTP, so "Set-Cookie" and "set-cookie" must match. Only ASCII
// letters are folded.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

boost::asio::awaitable<Result<std::string>> login(VenueSession& session) {
    if (auto cached = session.usable_login()) co_return std::move(*cached);

    json::object login_body;
    login_body["api_key"] = session.keys().api_key;
    auto reply = co_await session.send(
        signing::json_post(endpoint(Endpoint::GrvtAuth) + "/auth/api_key/login", login_body));
    if (!reply) co_return reply.error();

    std::string cookie;
    for (const auto& [name, value] : reply->headers) {
        if (!iequals(name, "set-cookie") || !printable_or_tab(value)) continue;
        // Keeps the name and value without the attributes: "gravity=abc; Path=/" gives
        // "gravity=abc". Without a semicolon the whole value is taken.
        std::string_view part = std::string_view(value).substr(0, value.find(';'));
        part = trim_blanks(part);
        if (part.starts_with("gravity=")) {
            cookie = std::string(part);
            break;
        }
    }
    // The cookie decides, not the status, and the error quotes the start of the body.
    if (cookie.empty()) {
        co_return Error{
            "вход по API key не удался: " + first_utf8_chars(utf8_lossy(reply->body), kLoginBodyChars) +
            " (HTTP " + status_line_text(reply->status) + ")"};
    }
    std::string account_id;
    if (auto header = find_header(reply->headers, "x-grvt-account-id"); header && printable_or_tab(*header)) {
        account_id = std::string(*header);
    }
    // The cookie is copied because it is still returned below.
    session.store_login(LoginSession{cookie, session.local_now_ms() + kGrvtSessionMs});
    session.set_login_account_id(std::move(account_id));
    co_return cookie;
}

bool login_refused(const HttpResponse& reply) {
    // Either sign is enough: status 401, or code 1000 in a JSON body under any status.
    if (reply.status == 401) return true;
    auto body = parse_json(reply.body);
    if (!body) return false;
    return json_number(json_member(&*body, "code")) == 1000;
}

}  // namespace dudovevo::grvt
