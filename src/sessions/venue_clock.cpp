#include "sessions/venue_clock.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// Keys whose venues take the local clock as it is (or sign without a time stamp): no request.
constexpr std::string_view kNoTimeRequest[] = {
    "xt_usdt",      "xt_spot",      "blofin_usdt",   "kraken_perp",   "kraken_spot", "hyperliquid",
    "mexc_usdt",    "grvt_perp",    "upbit_krw",     "htx_linear",    "lbank_spot",  "cdc_perp",
    "bitunix_usdt", "orangex_usdt", "whitebit_usdt", "bitfinex_perp",
};

enum class TimeMember { OkxFirstDataTs, DataServerTime, ServerTimeSnake, ServerTime, Data };

struct TimeSource {
    Endpoint base;
    std::string_view path;
    TimeMember member;
};

TimeSource time_source_of(std::string_view key) {
    if (key == "okx_swap") return {Endpoint::OkxRest, "/api/v5/public/time", TimeMember::OkxFirstDataTs};
    if (key == "bingx_swap")
        return {Endpoint::BingxRest, "/openApi/swap/v2/server/time", TimeMember::DataServerTime};
    if (key == "gate_usdt") return {Endpoint::GateRest, "/api/v4/spot/time", TimeMember::ServerTimeSnake};
    if (key == "weex_usdt") return {Endpoint::WeexRest, "/capi/v3/market/time", TimeMember::ServerTime};
    if (key == "bitget_usdt")
        return {Endpoint::BitgetRest, "/api/v2/public/time", TimeMember::DataServerTime};
    if (key == "phemex_usdt") return {Endpoint::PhemexRest, "/public/time", TimeMember::DataServerTime};
    if (key == "binance_coinm") return {Endpoint::BinanceCoinmRest, "/dapi/v1/time", TimeMember::ServerTime};
    return {Endpoint::KucoinFuturesRest, "/api/v1/timestamp", TimeMember::Data};
}

const json::value* time_member(const json::value& reply, TimeMember member) {
    switch (member) {
        case TimeMember::OkxFirstDataTs: {
            const auto* data = json_member(reply, "data");
            if (data == nullptr || !data->is_array() || data->get_array().empty()) return nullptr;
            return json_member(data->get_array().front(), "ts");
        }
        case TimeMember::DataServerTime: return json_member(json_member(reply, "data"), "serverTime");
        case TimeMember::ServerTimeSnake: return json_member(reply, "server_time");
        case TimeMember::ServerTime: return json_member(reply, "serverTime");
        case TimeMember::Data: return json_member(reply, "data");
    }
    return nullptr;
}

std::int64_t truncate_to_int64(double d) {
    if (std::isnan(d)) return 0;
    constexpr double kMax = 9223372036854775807.0;  // rounds up to 2^63
    if (d >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (d <= -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

boost::asio::awaitable<void> sync_venue_server_time(VenueClient& client) {
    for (auto key : kNoTimeRequest) {
        if (key == client.signing_key) co_return;
    }
    if (!client.http_client) co_return;
    const TimeSource source = time_source_of(client.signing_key);

    const std::int64_t t0 = now_ms();
    HttpRequest request;
    request.url = endpoint(source.base) + std::string(source.path);
    auto reply = co_await client.http_client->send(std::move(request));
    if (!reply) co_return;

    auto parsed = parse_json(reply->body);
    const json::value body = parsed ? std::move(*parsed) : json::value();
    const std::int64_t server_time = truncate_to_int64(json_number(time_member(body, source.member)));
    if (server_time <= 0) co_return;
    const std::int64_t t1 = now_ms();
    client.server_time_offset_ms.store(server_time - (t0 + t1) / 2, std::memory_order_relaxed);
}

}  // namespace dudovevo
