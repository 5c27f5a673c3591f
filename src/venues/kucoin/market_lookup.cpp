/*
 * Fetches the public stream token and turns the reply into the ConnectorLookups that
 * market_connector reads. token_lookup picks the REST host by venue and posts the request;
 * read_token then builds the stream URL from the first listed server and works out the ping
 * interval.
 */
#include <algorithm>
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "transport/http_client.hpp"
#include "venues/kucoin/market.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo::kucoin {

namespace json = boost::json;

namespace {

constexpr std::uint64_t kDefaultPingSecs = 18;
constexpr std::uint64_t kMinimumPingSecs = 5;

// Gives an empty string for a missing or non-text member, which is what lets read_token go on
// without checking each step.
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
    // The connect id is the local time in milliseconds.
    out.kucoin_url = string_member(first, "endpoint") + "?token=" + string_member(data, "token") +
                     "&connectId=" + std::to_string(now_ms);
    const auto interval_ms = non_negative_json_integer(json_member(first, "pingInterval"));
    // The venue states the interval in milliseconds: 18000 gives 18 seconds, while 3000 gives 3
    // and is raised to 5. Without a usable number the default applies.
    out.kucoin_ping_every_secs =
        interval_ms ? std::max(*interval_ms / 1000, kMinimumPingSecs) : kDefaultPingSecs;
    return out;
}

}  // namespace

boost::asio::awaitable<Result<ConnectorLookups>> token_lookup(VenueId venue) {
    std::optional<Endpoint> base;
    if (venue == VenueId::KucoinUsdt) base = Endpoint::KucoinFuturesRest;
    if (venue == VenueId::KucoinSpot) base = Endpoint::KucoinSpotRest;
    // A venue other than the two KuCoin ones ends here, before a request is made.
    if (!base) co_return Error{std::string(stored_id(venue)) + ": no market-data connector"};

    VenueRequest request{http_client_for(stored_id(venue)), HttpRequest{}};
    // The token endpoint answers to POST, although the request has no body.
    request.request.method = "POST";
    request.request.url = endpoint(*base) + "/api/v1/bullet-public";
    auto reply = co_await fetch_json(std::move(request));
    if (!reply) co_return reply.error();
    co_return read_token(*reply, now_ms());
}

}  // namespace dudovevo::kucoin
