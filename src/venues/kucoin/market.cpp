#include "venues/kucoin/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"
#include "net/http_client.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo::kucoin {

namespace json = boost::json;

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms) {
    const auto topic = text_of(member(message, "topic"));
    const auto& data = member(message, "data");
    const auto has = [&](std::string_view part) { return topic.find(part) != std::string_view::npos; };
    if (has("level2Depth50")) {
        apply_book_levels(book, member(data, "bids"), member(data, "asks"), true);
    } else if (has("execution") || has("/market/match")) {
        if (!data.is_object()) return std::nullopt;
        // Futures stamp "ts", spot "time"; both in nanoseconds.
        const auto& ts = member(data, "ts");
        const auto& stamp = ts.is_null() ? member(data, "time") : ts;
        take_trade(book, saturating_i64(json_number(stamp) / 1e6), now_ms, json_number(member(data, "price")),
                   json_number(member(data, "size")), text_is(member(data, "side"), "buy"));
    }
    return std::nullopt;
}

namespace {

MarketConnector stream_connector(const ConnectorInputs& in, std::string_view depth_topic,
                                 std::string_view trade_topic) {
    const json::object depth{
        {"id", "1"}, {"response", true}, {"topic", in.around(depth_topic)}, {"type", "subscribe"}};
    const json::object trade{
        {"id", "2"}, {"response", true}, {"topic", in.around(trade_topic)}, {"type", "subscribe"}};
    return with_ping(in.lookups.kucoin_url, {connector_text(depth), connector_text(trade)},
                     connector_text(json::object{{"id", "ping"}, {"type", "ping"}}),
                     in.lookups.kucoin_ping_every_secs);
}

}  // namespace

MarketConnector market_connector(const ConnectorInputs& in, MarketKind kind) {
    switch (kind) {
        case MarketKind::Futures:
            return stream_connector(in, "/contractMarket/level2Depth50:", "/contractMarket/execution:");
        case MarketKind::Spot: return stream_connector(in, "/spotMarket/level2Depth50:", "/market/match:");
    }
    return {};  // not reached: the switch names every kind
}

namespace {

constexpr std::uint64_t kDefaultPingSecs = 18;
constexpr std::uint64_t kMinimumPingSecs = 5;

std::string string_member(const json::value* v, std::string_view key) {
    const json::value* member = json_member(v, key);
    return member && member->is_string() ? std::string(member->get_string()) : std::string();
}

// A reply without token or servers still gives a URL: the connect then fails and the feed retries.
ConnectorLookups read_token(const json::value& reply, std::int64_t now_ms) {
    const json::value* data = json_member(&reply, "data");
    const json::value* servers = json_member(data, "instanceServers");
    const json::value* first = servers && servers->is_array() && !servers->get_array().empty()
                                   ? &servers->get_array().front()
                                   : nullptr;

    ConnectorLookups out;
    out.kucoin_url = string_member(first, "endpoint") + "?token=" + string_member(data, "token") +
                     "&connectId=" + std::to_string(now_ms);
    const auto interval_ms = non_negative_json_integer(json_member(first, "pingInterval"));
    out.kucoin_ping_every_secs =
        interval_ms ? std::max(*interval_ms / 1000, kMinimumPingSecs) : kDefaultPingSecs;
    return out;
}

}  // namespace

boost::asio::awaitable<Result<ConnectorLookups>> token_lookup(VenueId venue) {
    std::optional<Endpoint> base;
    if (venue == VenueId::KucoinUsdt) base = Endpoint::KucoinFuturesRest;
    if (venue == VenueId::KucoinSpot) base = Endpoint::KucoinSpotRest;
    if (!base) co_return Error{std::string(stored_id(venue)) + ": no market-data connector"};

    VenueRequest request{http_client_for(stored_id(venue)), HttpRequest{}};
    request.request.method = "POST";
    request.request.url = endpoint(*base) + "/api/v1/bullet-public";
    auto reply = co_await fetch_json(std::move(request));
    if (!reply) co_return reply.error();
    co_return read_token(*reply, now_ms());
}

}  // namespace dudovevo::kucoin
