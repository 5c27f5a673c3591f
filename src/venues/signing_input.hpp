#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/result.hpp"
#include "net/http_client.hpp"
#include "sessions/venue_client.hpp"

namespace dudovevo {

// What every scheme is given for one signed request.
struct SignInput {
    std::string method;  // upper case, as signed
    std::string path;
    std::string query;              // without "?", possibly empty
    std::string body;               // possibly empty
    std::int64_t timestamp_ms = 0;  // server_now_ms, taken once per request
    std::string query_suffix;       // "?" + query, or empty
    std::string session;            // the login session's token for the schemes that log in, else empty
};

// The request a scheme built. When `body_left_to_frame` is set the frame adds the body (and its
// "Content-Type: application/json" after the scheme's headers) when the body text is not empty.
struct SignedRequest {
    HttpRequest request;
    bool body_left_to_frame = false;
};

// One scheme per family (the client is not const: nonces and ids advance its counters); each builds URL,
// method, headers in the venue's order and, where it owns it, the body. A body that the scheme must read as
// JSON and cannot gives parse_json's error.
namespace signing {
// Keeps the caller's method and leaves the body to the frame, as most schemes do.
inline SignedRequest request_of(const SignInput& in, std::string url, HttpHeaders headers) {
    SignedRequest out;
    out.request.method = in.method;
    out.request.url = std::move(url);
    out.request.headers = std::move(headers);
    out.body_left_to_frame = true;
    return out;
}

Result<SignedRequest> okx(VenueClient&, const SignInput&);
Result<SignedRequest> bitget(VenueClient&, const SignInput&);
Result<SignedRequest> blofin(VenueClient&, const SignInput&);
Result<SignedRequest> kucoin(VenueClient&, const SignInput&);
Result<SignedRequest> weex(VenueClient&, const SignInput&);
Result<SignedRequest> phemex(VenueClient&, const SignInput&);
Result<SignedRequest> gate(VenueClient&, const SignInput&);
Result<SignedRequest> mexc(VenueClient&, const SignInput&);
Result<SignedRequest> bitunix(VenueClient&, const SignInput&);
Result<SignedRequest> xt(VenueClient&, const SignInput&);
Result<SignedRequest> kraken_perp(VenueClient&, const SignInput&);
Result<SignedRequest> bingx(VenueClient&, const SignInput&);
Result<SignedRequest> binance_coinm(VenueClient&, const SignInput&);
Result<SignedRequest> htx(VenueClient&, const SignInput&);
Result<SignedRequest> whitebit(VenueClient&, const SignInput&);
Result<SignedRequest> bitfinex(VenueClient&, const SignInput&);
Result<SignedRequest> kraken_spot(VenueClient&, const SignInput&);
Result<SignedRequest> lbank(VenueClient&, const SignInput&);
Result<SignedRequest> cdc(VenueClient&, const SignInput&);
Result<SignedRequest> upbit(VenueClient&, const SignInput&);
Result<SignedRequest> grvt(VenueClient&, const SignInput&);
Result<SignedRequest> orangex(VenueClient&, const SignInput&);

// The login schemes' sessions, taken from the client's cache or made anew (and cached).
boost::asio::awaitable<Result<std::string>> grvt_session(VenueClient&);
boost::asio::awaitable<Result<std::string>> orangex_session(VenueClient&);

// Whether a reply to a request signed with a cached login session says the venue no longer accepts
// that session (grvt_perp and orangex_usdt; false for every other key).
bool session_refused(const VenueClient&, const HttpResponse& reply);
// Forgets the cached session when it still holds `token`, so the next request logs in anew; a
// session that a concurrent request made meanwhile is kept.
void drop_session(VenueClient&, std::string_view token);
}  // namespace signing

// The one door for private REST requests of the generic venue client: stamp, sign, send, check.
boost::asio::awaitable<Result<boost::json::value>> venue_signed_request(VenueClient& client,
                                                                        std::string method, std::string path,
                                                                        std::string query, std::string body);

// An unsigned GET of a full URL on the client's HTTP client; the status is not examined.
boost::asio::awaitable<Result<boost::json::value>> venue_public_get_json(VenueClient& client,
                                                                         std::string url);

// The venue's success rule and error text for a reply (by the client's signing key).
Result<boost::json::value> check_venue_reply(const VenueClient& client, const HttpResponse& reply);
// The same check without the debug echo, for replies that carry a login token.
Result<boost::json::value> check_venue_reply_quiet(const VenueClient& client, const HttpResponse& reply);

// "200 OK", or "599 <unknown status code>" for a code without a standard phrase, as the error texts write it.
std::string status_line_text(int status);
// The first `count` characters of UTF-8 text, never cut inside a character.
std::string first_utf8_chars(std::string_view text, std::size_t count);

// Absent, null, a boolean, an array, an object, a text that is not a non-zero number, or 0.
bool is_missing_or_zero(const boost::json::value* v);

}  // namespace dudovevo
