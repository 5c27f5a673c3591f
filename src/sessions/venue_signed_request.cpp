/*
 * Signs, sends and checks the requests of the generic venue client. A signed request gathers its
 * input, logs in where the venue has a login rule, lets the venue's scheme build the HTTP request
 * and judges the reply by the venue's rule. A refused login leads to one new login and one more
 * attempt. Public and raw sends skip the signing and the venue's check.
 */
#include <cctype>
#include <optional>
#include <utility>

#include "core/json.hpp"
#include "sessions/venue_client.hpp"
#include "venues/dispatch/check_reply.hpp"
#include "venues/dispatch/login.hpp"
#include "venues/dispatch/sign_request.hpp"

namespace dudovevo {

namespace json = boost::json;

Result<HttpRequest> VenueClient::signed_http_request(const SignInput& in) {
    auto signed_request = sign_request(*this, in);
    if (!signed_request) return signed_request.error();
    HttpRequest request = std::move(signed_request->request);
    // Otherwise the scheme has set body and headers itself and they go out untouched. Here an
    // empty body also gets no content type.
    if (signed_request->body_left_to_frame) {
        request.body.clear();
        if (!in.body.empty()) {
            request.headers.emplace_back("Content-Type", "application/json");
            request.body = in.body;
        }
    }
    return request;
}

boost::asio::awaitable<Result<json::value>> VenueClient::signed_request(std::string method, std::string path,
                                                                        std::string query, std::string body) {
    SignInput in;
    in.timestamp_ms = server_now_ms();
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (char& ch : method) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    in.method = std::move(method);
    in.path = std::move(path);
    // Built before the query is moved away below; "a=1" becomes "?a=1", and an empty query gets no
    // question mark.
    in.query_suffix = query.empty() ? std::string() : "?" + query;
    in.query = std::move(query);
    in.body = std::move(body);

    const std::optional<LoginRule> login = login_rule(venue_);
    if (login) {
        auto session = co_await login->login(*this);
        if (!session) co_return session.error();
        in.session = std::move(*session);
    }
    auto request = signed_http_request(in);
    if (!request) co_return request.error();
    auto reply = co_await http_client_->send(std::move(*request));
    if (!reply) co_return reply.error();

    // A cached login the venue no longer accepts is dropped and made again, once.
    if (login && login->refused(*reply)) {
        // Dropped by token, so a login that another task has renewed meanwhile is kept.
        drop_login(in.session);
        auto session = co_await login->login(*this);
        if (!session) co_return session.error();
        in.session = std::move(*session);
        // The request is signed afresh because the session is part of its input. A second refusal
        // is not retried and goes to the reply check.
        auto retry = signed_http_request(in);
        if (!retry) co_return retry.error();
        reply = co_await http_client_->send(std::move(*retry));
        if (!reply) co_return reply.error();
    }
    co_return check_reply_echoed(*reply);
}

Result<json::value> VenueClient::check_reply_echoed(const HttpResponse& reply) const {
    // The echo comes before the check, so refused replies are echoed as well.
    echo_reply(stored_id(venue_), reply);
    return check_reply(venue_, reply);
}

boost::asio::awaitable<Result<HttpResponse>> VenueClient::send(HttpRequest request) {
    co_return co_await http_client_->send(std::move(request));
}

// Only the body is read, not the HTTP status, so an error reply written in JSON is returned as a
// value.
boost::asio::awaitable<Result<json::value>> VenueClient::public_get_json(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    auto reply = co_await http_client_->send(std::move(request));
    if (!reply) co_return reply.error();
    co_return parse_json(reply->body);
}

}  // namespace dudovevo
