/*
 * Asks venues over HTTP for what a market connector needs before it can be built: KuCoin's stream
 * address with its token and ping period, Lighter's numeric market id, and the coin id behind a
 * Hyperliquid spot pair. Each lookup is a coroutine that awaits one reply and passes a failed
 * request on as its Error. The KuCoin and Lighter replies then go through plain reader functions
 * that do no waiting.
 */
#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/clock.hpp"
#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "market/feeds/market_connector.hpp"
#include "transport/http_client.hpp"
#include "venues/hyperliquid/spot_meta.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo {

namespace {

namespace json = boost::json;

// Both are whole seconds. The default stands in for an absent interval, the minimum for one that
// is too short.
constexpr std::uint64_t kKucoinDefaultPingSecs = 18;
constexpr std::uint64_t kKucoinMinimumPingSecs = 5;

// Only JSON integers count: 6500.0 and "6500" do not.
std::optional<std::uint64_t> non_negative_integer(const json::value* v) {
    if (v == nullptr) return std::nullopt;
    // Boost.JSON parses an integer as int64 when it fits and as uint64 only above that, so both
    // kinds have to be tested.
    if (v->is_uint64()) return v->get_uint64();
    if (v->is_int64() && v->get_int64() >= 0) return static_cast<std::uint64_t>(v->get_int64());
    return std::nullopt;
}

// A missing member and one of another type both give an empty string.
std::string string_member(const json::value* v, std::string_view key) {
    const json::value* member = json_member(v, key);
    return member && member->is_string() ? std::string(member->get_string()) : std::string();
}

bool is_string_equal(const json::value* v, std::string_view expected) {
    return v && v->is_string() && v->get_string() == expected;
}

// A reply without token or servers still gives a URL: the connect then fails and the feed retries.
ConnectorLookups read_kucoin_token(const json::value& reply, std::int64_t now_ms) {
    const json::value* data = json_member(&reply, "data");
    const json::value* servers = json_member(data, "instanceServers");
    // Stays null for a missing list, one that is no array and an empty one; front() on an empty
    // array would be undefined.
    const json::value* first = servers && servers->is_array() && !servers->get_array().empty()
                                   ? &servers->get_array().front()
                                   : nullptr;

    ConnectorLookups out;
    out.kucoin_url = string_member(first, "endpoint") + "?token=" + string_member(data, "token") +
                     "&connectId=" + std::to_string(now_ms);
    const auto interval_ms = non_negative_integer(json_member(first, "pingInterval"));
    // Milliseconds become seconds by whole division before the minimum applies: 18000 gives 18,
    // 6500 gives 6, and 3000 gives 3, which is raised to 5.
    out.kucoin_ping_every_secs =
        interval_ms ? std::max(*interval_ms / 1000, kKucoinMinimumPingSecs) : kKucoinDefaultPingSecs;
    return out;
}

// The first perpetual of that symbol decides, even when its id is unusable.
Result<std::uint64_t> read_lighter_market_id(const json::value& reply, std::string_view symbol) {
    // Symbol and market type must both match, so a market of another type with the same symbol is
    // passed over. Every way of not finding an id gives the same error text.
    const json::value* books = json_member(&reply, "order_books");
    if (!books || !books->is_array()) return Error{"unknown market"};
    for (const json::value& book : books->get_array()) {
        if (!book.is_object()) continue;
        if (!is_string_equal(json_member(book, "symbol"), symbol)) continue;
        if (!is_string_equal(json_member(book, "market_type"), "perp")) continue;
        const auto id = non_negative_integer(json_member(book, "market_id"));
        if (!id) return Error{"unknown market"};
        return *id;
    }
    return Error{"unknown market"};
}

}  // namespace

// Only the two KuCoin ids have a base address; another id gets an error before any request is
// made.
boost::asio::awaitable<Result<ConnectorLookups>> kucoin_token_lookup(std::string venue_id) {
    std::optional<Endpoint> base;
    if (venue_id == "kucoin_usdt") base = Endpoint::KucoinFuturesRest;
    if (venue_id == "kucoin_spot") base = Endpoint::KucoinSpotRest;
    if (!base) co_return Error{venue_id + ": no market-data connector"};

    VenueRequest request{http_client_for(venue_id), HttpRequest{}};
    // The token is asked for with a POST that carries no body set here.
    request.request.method = "POST";
    request.request.url = endpoint(*base) + "/api/v1/bullet-public";
    auto reply = co_await fetch_json(std::move(request));
    if (!reply) co_return reply.error();
    co_return read_kucoin_token(*reply, now_ms());
}

// The whole list of order books is fetched and searched here, as the request names no symbol.
boost::asio::awaitable<Result<std::uint64_t>> lighter_market_lookup(std::string symbol) {
    auto reply = co_await fetch_json(
        venue_get_request(VenueId::LighterPerp, endpoint(Endpoint::LighterRest) + "/api/v1/orderBooks"));
    if (!reply) co_return reply.error();
    co_return read_lighter_market_id(*reply, symbol);
}

// The symbol is compared with the pair's display name exactly, case included, and the first match
// gives the coin.
boost::asio::awaitable<Result<std::string>> hl_spot_coin_lookup(std::string symbol) {
    auto pairs = co_await hyperliquid::load_spot_meta();
    if (!pairs) co_return pairs.error();
    const auto it = std::find_if(pairs->begin(), pairs->end(),
                                 [&symbol](const hyperliquid::SpotPair& p) { return p.display == symbol; });
    if (it == pairs->end()) co_return Error{"unknown pair"};
    co_return it->coin;
}

}  // namespace dudovevo
