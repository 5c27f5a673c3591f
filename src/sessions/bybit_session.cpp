/*
 * Builds, signs and sends Bybit's private REST calls, stamping each with local time plus the
 * client's stored offset. bybit_signed_request wraps a payload as a call, bybit_send_call signs
 * and sends it, and bybit::reply_result turns status and body into JSON or an error. The time sync
 * sets the offset that later calls read. The client is held by reference and must outlive the
 * coroutine.
 */
#include "sessions/bybit_session.hpp"

#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/bybit/account.hpp"
#include "venues/bybit/clock.hpp"
#include "venues/bybit/reply.hpp"
#include "venues/bybit/signing.hpp"
#include "venues/reply_text.hpp"
#include "venues/server_clock.hpp"

namespace dudovevo {

namespace json = boost::json;

std::shared_ptr<BybitClient> new_bybit_client(VenueId venue, std::string_view api_key,
                                              std::string_view api_secret) {
    auto client = std::make_shared<BybitClient>();
    client->api_key = trim_key_text(api_key);
    client->api_secret = trim_key_text(api_secret);
    client->http_client = http_client_for(stored_id(venue));
    client->venue = venue;
    return client;
}

HttpRequest bybit_signed_http_request(const BybitClient& client, std::string_view path,
                                      std::string_view payload, bool post, std::int64_t timestamp_ms) {
    return bybit::signed_http_request(client.api_key, client.api_secret, path, payload, post, timestamp_ms);
}

boost::asio::awaitable<Result<HttpResponse>> bybit_send_call(BybitClient& client, SignedCall call) {
    const bool post = call.method == "POST";
    // The same text is signed and sent, so a GET's body or a POST's query is ignored. The match is
    // exact: "post" in lower case would count as a GET.
    const std::string& payload = post ? call.body : call.query;
    const std::int64_t timestamp = now_ms() + client.time_offset_ms.load(std::memory_order_relaxed);
    HttpRequest request = bybit_signed_http_request(client, call.path, payload, post, timestamp);
    co_return co_await client.http_client->send(std::move(request));
}

boost::asio::awaitable<Result<json::value>> bybit_signed_request(BybitClient& client, std::string path,
                                                                 std::string payload, bool post) {
    // The payload must land in the field that bybit_send_call reads for this method, otherwise the
    // request would go out with an empty one.
    SignedCall call{post ? "POST" : "GET", std::move(path), "", ""};
    (post ? call.body : call.query) = std::move(payload);
    auto reply = co_await bybit_send_call(client, std::move(call));
    if (!reply) co_return reply.error();
    co_return bybit::reply_result(reply->status, reply->body);
}

boost::asio::awaitable<Result<json::value>> bybit_position_list(BybitClient& client, std::string cursor) {
    std::string path(bybit::kPositionListPath);
    // An empty cursor, the default, asks for the first page. One call fetches one page; following
    // the cursor is left to the caller.
    std::string query = bybit::page_query(bybit::kPositionListQuery, cursor);
    co_return co_await bybit_signed_request(client, std::move(path), std::move(query), false);
}

boost::asio::awaitable<Result<void>> sync_bybit_server_time(BybitClient& client) {
    const std::int64_t t0 = now_ms();
    HttpRequest request;
    request.url = endpoint(Endpoint::BybitRest) + std::string(bybit::kTimePath);
    auto reply = co_await client.http_client->send(std::move(request));
    if (!reply) co_return reply.error();
    // The reply's status is not looked at; a body without a usable "time" ends in the error,
    // before the stored offset is touched.
    const auto offset = server_time_offset_from(reply->body, "time", t0, now_ms());
    if (!offset) co_return Error{"no server time"};
    client.time_offset_ms.store(*offset, std::memory_order_relaxed);
    co_return Result<void>{};
}

}  // namespace dudovevo
