#include <cctype>
#include <optional>
#include <utility>

#include "core/json.hpp"
#include "venues/venue_scheme.hpp"
#include "venues/signing_input.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

Result<SignedRequest> build(VenueScheme scheme, VenueClient& c, const SignInput& in) {
    switch (scheme) {
        case VenueScheme::Okx: return signing::okx(c, in);
        case VenueScheme::Bitget: return signing::bitget(c, in);
        case VenueScheme::Blofin: return signing::blofin(c, in);
        case VenueScheme::Kucoin: return signing::kucoin(c, in);
        case VenueScheme::Weex: return signing::weex(c, in);
        case VenueScheme::Phemex: return signing::phemex(c, in);
        case VenueScheme::Gate: return signing::gate(c, in);
        case VenueScheme::Mexc: return signing::mexc(c, in);
        case VenueScheme::Bitunix: return signing::bitunix(c, in);
        case VenueScheme::XtFutures: return signing::xt(c, in);
        case VenueScheme::XtSpot: return signing::xt(c, in);
        case VenueScheme::KrakenFutures: return signing::kraken_perp(c, in);
        case VenueScheme::Bingx: return signing::bingx(c, in);
        case VenueScheme::BinanceCoinm: return signing::binance_coinm(c, in);
        case VenueScheme::Htx: return signing::htx(c, in);
        case VenueScheme::Whitebit: return signing::whitebit(c, in);
        case VenueScheme::Bitfinex: return signing::bitfinex(c, in);
        case VenueScheme::KrakenSpot: return signing::kraken_spot(c, in);
        case VenueScheme::Lbank: return signing::lbank(c, in);
        case VenueScheme::Cdc: return signing::cdc(c, in);
        case VenueScheme::Upbit: return signing::upbit(c, in);
        case VenueScheme::Grvt: return signing::grvt(c, in);
        case VenueScheme::Orangex: return signing::orangex(c, in);
    }
    return Error{c.signing_key + ": no signing scheme"};
}

boost::asio::awaitable<Result<std::string>> session_of(VenueScheme scheme, VenueClient& client) {
    if (scheme == VenueScheme::Grvt) co_return co_await signing::grvt_session(client);
    co_return co_await signing::orangex_session(client);
}

// The scheme's request with the body added where the scheme leaves it to us.
Result<HttpRequest> signed_http_request(VenueScheme scheme, VenueClient& client, const SignInput& in) {
    auto signed_request = build(scheme, client, in);
    if (!signed_request) return signed_request.error();
    HttpRequest request = std::move(signed_request->request);
    if (signed_request->body_left_to_frame) {
        request.body.clear();
        if (!in.body.empty()) {
            request.headers.emplace_back("Content-Type", "application/json");
            request.body = in.body;
        }
    }
    return request;
}

}  // namespace

boost::asio::awaitable<Result<json::value>> venue_signed_request(VenueClient& client, std::string method,
                                                                 std::string path, std::string query,
                                                                 std::string body) {
    SignInput in;
    in.timestamp_ms = server_now_ms(client);
    for (char& ch : method) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    in.method = std::move(method);
    in.path = std::move(path);
    in.query_suffix = query.empty() ? std::string() : "?" + query;
    in.query = std::move(query);
    in.body = std::move(body);

    // A key without a scheme of its own is refused rather than signed for another venue's host.
    const auto scheme = venue_scheme_of(client.signing_key);
    if (!scheme) co_return Error{client.signing_key + ": no signing scheme"};
    const bool logs_in = *scheme == VenueScheme::Grvt || *scheme == VenueScheme::Orangex;

    if (logs_in) {
        auto session = co_await session_of(*scheme, client);
        if (!session) co_return session.error();
        in.session = std::move(*session);
    }
    auto request = signed_http_request(*scheme, client, in);
    if (!request) co_return request.error();
    auto reply = co_await client.http_client->send(std::move(*request));
    if (!reply) co_return reply.error();

    // A cached session the venue no longer accepts is dropped and made again, once.
    if (logs_in && signing::session_refused(client, *reply)) {
        signing::drop_session(client, in.session);
        auto session = co_await session_of(*scheme, client);
        if (!session) co_return session.error();
        in.session = std::move(*session);
        auto retry = signed_http_request(*scheme, client, in);
        if (!retry) co_return retry.error();
        reply = co_await client.http_client->send(std::move(*retry));
        if (!reply) co_return reply.error();
    }
    co_return check_venue_reply(client, *reply);
}

boost::asio::awaitable<Result<json::value>> venue_public_get_json(VenueClient& client, std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    auto reply = co_await client.http_client->send(std::move(request));
    if (!reply) co_return reply.error();
    co_return parse_json(reply->body);
}

}  // namespace dudovevo
