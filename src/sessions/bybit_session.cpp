#include "sessions/bybit_session.hpp"

#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "venues/reply_text.hpp"
#include "net/signing_encodings.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

constexpr std::string_view kRecvWindow = "5000";
constexpr std::size_t kErrorChars = 200;

}  // namespace

std::shared_ptr<BybitClient> new_bybit_client(std::string_view venue_id, std::string_view api_key,
                                              std::string_view api_secret) {
    auto client = std::make_shared<BybitClient>();
    client->api_key = trim_key_text(api_key);
    client->api_secret = trim_key_text(api_secret);
    client->http_client = http_client_for(venue_id);
    client->venue_id = std::string(venue_id);
    return client;
}

std::string bybit_sign_text(std::string_view timestamp, std::string_view api_key, std::string_view payload) {
    std::string text;
    text.reserve(timestamp.size() + api_key.size() + kRecvWindow.size() + payload.size());
    text.append(timestamp).append(api_key).append(kRecvWindow).append(payload);
    return text;
}

HttpRequest bybit_signed_http_request(const BybitClient& client, std::string_view path,
                                      std::string_view payload, bool post, std::int64_t timestamp_ms) {
    const std::string timestamp = std::to_string(timestamp_ms);
    HttpRequest request;
    const std::string base = endpoint(Endpoint::BybitRest) + std::string(path);
    if (post) {
        request.method = "POST";
        request.url = base;
        request.headers.emplace_back("Content-Type", "application/json");
        // The body goes out exactly as signed.
        request.body = std::string(payload);
    } else {
        request.method = "GET";
        request.url = base + "?" + std::string(payload);
    }
    request.headers.emplace_back("X-BAPI-API-KEY", client.api_key);
    request.headers.emplace_back("X-BAPI-TIMESTAMP", timestamp);
    request.headers.emplace_back("X-BAPI-RECV-WINDOW", std::string(kRecvWindow));
    request.headers.emplace_back(
        "X-BAPI-SIGN",
        hmac_sha256_hex(client.api_secret, bybit_sign_text(timestamp, client.api_key, payload)));
    return request;
}

Result<json::value> bybit_reply_result(int status, std::string_view body) {
    const auto parsed = parse_json(body);
    if (parsed && parsed->is_object()) {
        const json::object& reply = parsed->as_object();
        const auto* code = reply.if_contains("retCode");
        if (code != nullptr && code->is_int64()) {
            if (code->as_int64() == 0) {
                const auto* result = reply.if_contains("result");
                return result != nullptr ? *result : json::value(nullptr);
            }
            const auto* message = reply.if_contains("retMsg");
            const std::string text = message != nullptr && message->is_string()
                                         ? std::string(message->as_string())
                                         : std::string();
            return Error{std::to_string(code->as_int64()) + ": " + text};
        }
    }
    return Error{http_error_text(status, body, kErrorChars)};
}

boost::asio::awaitable<Result<json::value>> bybit_signed_request(BybitClient& client, std::string path,
                                                                 std::string payload, bool post) {
    const std::int64_t timestamp = now_ms() + client.time_offset_ms.load(std::memory_order_relaxed);
    auto reply =
        co_await client.http_client->send(bybit_signed_http_request(client, path, payload, post, timestamp));
    if (!reply) co_return reply.error();
    co_return bybit_reply_result(reply->status, reply->body);
}

boost::asio::awaitable<Result<json::value>> bybit_position_list(BybitClient& client) {
    co_return co_await bybit_signed_request(client, "/v5/position/list",
                                            "category=linear&settleCoin=USDT&limit=200", false);
}

boost::asio::awaitable<Result<void>> sync_bybit_server_time(BybitClient& client) {
    const std::int64_t t0 = now_ms();
    HttpRequest request;
    request.url = endpoint(Endpoint::BybitRest) + "/v5/market/time";
    auto reply = co_await client.http_client->send(std::move(request));
    if (!reply) co_return reply.error();
    const auto offset = server_time_offset_from(reply->body, "time", t0, now_ms());
    if (!offset) co_return Error{"no server time"};
    client.time_offset_ms.store(*offset, std::memory_order_relaxed);
    co_return Result<void>{};
}

}  // namespace dudovevo
