#include "venues/orangex/login.hpp"

#include <boost/json/object.hpp>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/orangex/reply.hpp"
#include "venues/signing_text.hpp"

namespace dudovevo::orangex {

namespace json = boost::json;

namespace {

// OrangeX tokens are renewed a minute before the venue lets them lapse.
constexpr std::int64_t kOrangexRenewEarlyMs = 60'000;
constexpr double kOrangexMinLifetimeS = 120;
// Far beyond any real token, and small enough that the expiry stays a valid 64-bit count.
constexpr double kOrangexMaxLifetimeS = 1e12;

}  // namespace

boost::asio::awaitable<Result<std::string>> login(VenueSession& session) {
    if (auto cached = session.usable_login()) co_return std::move(*cached);

    json::object params;
    params["client_id"] = session.keys().api_key;
    params["client_secret"] = session.keys().api_secret;
    params["grant_type"] = "client_credentials";
    json::object login_body;
    login_body["id"] = 1;
    login_body["jsonrpc"] = "2.0";
    login_body["method"] = "/public/auth";
    login_body["params"] = std::move(params);
    auto reply = co_await session.send(
        signing::json_post(endpoint(Endpoint::OrangexRest) + "/api/v1/public/auth", login_body));
    if (!reply) co_return reply.error();

    // The reply holds the token: checked by the venue's rule, never echoed.
    auto checked = check_reply(read_reply(*reply));
    if (!checked) co_return checked.error();
    std::string token = json_text(json_member(&*checked, "access_token"));
    if (token.empty()) co_return Error{"OrangeX: биржа не выдала токен"};
    const std::int64_t now = session.local_now_ms();
    double lifetime_s = std::trunc(json_number(json_member(&*checked, "expires_in")));
    if (!(lifetime_s >= kOrangexMinLifetimeS)) lifetime_s = kOrangexMinLifetimeS;
    if (lifetime_s > kOrangexMaxLifetimeS) lifetime_s = kOrangexMaxLifetimeS;
    session.store_login(
        LoginSession{token, now + static_cast<std::int64_t>(lifetime_s) * 1000 - kOrangexRenewEarlyMs});
    co_return token;
}

bool login_refused(const HttpResponse& reply) {
    if (reply.status == 401) return true;
    auto body = parse_json(reply.body);
    if (!body) return false;
    return json_number(json_member(json_member(&*body, "error"), "code")) == 13009;
}

}  // namespace dudovevo::orangex
