/*
 * Builds, signs and sends the private REST calls of the Binance-style venues. A signed call takes
 * the local clock plus the client's stored offset as its timestamp, which sync_binance_server_time
 * refreshes from the venue's reply. The time call goes out without a key, and the listen-key call
 * carries the key but no signature. The coroutines hold the client by reference, so it must
 * outlive each of them.
 */
#include "sessions/binance_session.hpp"

#include <utility>

#include "core/clock.hpp"
#include "core/json.hpp"
#include "venues/binance/clock.hpp"
#include "venues/binance/signing.hpp"
#include "venues/reply_text.hpp"
#include "venues/server_clock.hpp"

namespace dudovevo {

namespace {

constexpr std::size_t kSignedErrorChars = 300;
constexpr std::size_t kListenKeyErrorChars = 200;

// Only the spot venue differs in its paths; the other venues on this client share the futures
// ones.
bool is_spot(const BinanceClient& client) { return client.venue == VenueId::BinanceSpot; }

}  // namespace

std::shared_ptr<BinanceClient> new_binance_client(VenueId venue, std::string_view api_key,
                                                  std::string_view api_secret, BinanceConfig config) {
    auto client = std::make_shared<BinanceClient>();
    client->api_key = trim_key_text(api_key);
    client->api_secret = trim_key_text(api_secret);
    // The HTTP client is looked up by the venue's stored id, not by the base URL, so a different
    // config.base_url does not change which one is used.
    client->http_client = http_client_for(stored_id(venue));
    client->base_url = std::move(config.base_url);
    client->user_stream_bases = std::move(config.user_stream_bases);
    client->label = std::move(config.label);
    client->venue = venue;
    return client;
}

HttpRequest binance_signed_http_request(const BinanceClient& client, std::string_view method,
                                        std::string_view path, std::string_view params,
                                        std::int64_t timestamp_ms) {
    return binance::signed_http_request(client.base_url, client.api_key, client.api_secret, method, path,
                                        params, timestamp_ms);
}

std::string binance_time_path(const BinanceClient& client) {
    return std::string(binance::time_path(is_spot(client)));
}

std::string binance_listen_key_path(const BinanceClient& client) {
    return is_spot(client) ? "/api/v3/userDataStream" : "/fapi/v1/listenKey";
}

boost::asio::awaitable<Result<HttpResponse>> binance_send_call(BinanceClient& client, SignedCall call) {
    // Read right before signing, so the newest offset counts. With a local clock 1000 ms behind,
    // the offset is +1000 and local time 50000 is signed as 51000.
    const std::int64_t timestamp = now_ms() + client.time_offset_ms.load(std::memory_order_relaxed);
    HttpRequest request = binance_signed_http_request(client, call.method, call.path, call.query, timestamp);
    co_return co_await client.http_client->send(std::move(request));
}

// The texts are taken by value because the coroutine may suspend and outlast the caller's strings.
// A transport error is passed on unchanged; only a reply with a status outside 200 to 299 becomes
// an HTTP error text.
boost::asio::awaitable<Result<std::string>> binance_signed_request(BinanceClient& client, std::string method,
                                                                   std::string path, std::string params) {
    // Built apart from the co_await: g++ 12 may destroy temporaries of a co_await expression twice.
    SignedCall call{std::move(method), std::move(path), std::move(params), ""};
    auto reply = co_await binance_send_call(client, std::move(call));
    if (!reply) co_return reply.error();
    if (reply->status < 200 || reply->status > 299) {
        co_return Error{http_error_text(reply->status, reply->body, kSignedErrorChars)};
    }
    co_return std::move(reply->body);
}

boost::asio::awaitable<Result<void>> sync_binance_server_time(BinanceClient& client) {
    // Taken before the request, and a second reading follows the reply, so the offset is worked
    // out from both ends of the round trip.
    const std::int64_t t0 = now_ms();
    HttpRequest request;
    request.url = client.base_url + binance_time_path(client);
    auto reply = co_await client.http_client->send(std::move(request));
    if (!reply) co_return reply.error();
    // The status is not judged: the body alone says whether the venue gave its time.
    const auto offset = server_time_offset_from(reply->body, "serverTime", t0, now_ms());
    if (!offset) co_return Error{"no serverTime"};
    // Reached only with a usable time, so a failed sync keeps the previous offset for later signed
    // calls.
    client.time_offset_ms.store(*offset, std::memory_order_relaxed);
    co_return Result<void>{};
}

boost::asio::awaitable<Result<std::string>> binance_create_listen_key(BinanceClient& client,
                                                                      std::string method) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = client.base_url + binance_listen_key_path(client);
    // The key alone identifies the account here; no timestamp or signature is added, so the clock
    // offset plays no part.
    request.headers = {{"X-MBX-APIKEY", client.api_key}};
    auto reply = co_await client.http_client->send(std::move(request));
    if (!reply) co_return reply.error();
    if (reply->status < 200 || reply->status > 299) {
        co_return Error{http_error_text(reply->status, reply->body, kListenKeyErrorChars)};
    }
    const auto parsed = parse_json(reply->body);
    // A 2xx reply is not enough: a body that is not JSON, not an object, or has no string under
    // "listenKey" falls through to the error below.
    if (parsed && parsed->is_object()) {
        const auto* key = parsed->as_object().if_contains("listenKey");
        if (key != nullptr && key->is_string()) co_return std::string(key->as_string());
    }
    co_return Error{"no listenKey"};
}

}  // namespace dudovevo
