/*
 * Finds the numeric market id that Lighter's stream channels are named by, searching the order
 * book list fetched over REST. connector_lookups awaits market_id_lookup and stores the id for
 * market_connector, so it has to finish before the connector is built. A failed fetch keeps its
 * own error, while a reply without a usable match becomes "unknown market".
 */
#include <boost/json/value.hpp>
#include <string>
#include <utility>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "venues/lighter/market.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo::lighter {

namespace json = boost::json;

namespace {

// A missing member or one that is not a string counts as unequal, so such an entry is skipped and
// does not fail the search.
bool is_string_equal(const json::value* v, std::string_view expected) {
    return v && v->is_string() && v->get_string() == expected;
}

// The first perpetual of that symbol decides, even when its id is unusable.
Result<std::uint64_t> read_market_id(const json::value& reply, std::string_view symbol) {
    const json::value* books = json_member(&reply, "order_books");
    if (!books || !books->is_array()) return Error{"unknown market"};
    for (const json::value& book : books->get_array()) {
        if (!book.is_object()) continue;
        if (!is_string_equal(json_member(book, "symbol"), symbol)) continue;
        if (!is_string_equal(json_member(book, "market_type"), "perp")) continue;
        const auto id = non_negative_json_integer(json_member(book, "market_id"));
        // Id 0 is usable, because the test is for an empty optional: a missing, negative or
        // non-integer id gives that.
        if (!id) return Error{"unknown market"};
        return *id;
    }
    return Error{"unknown market"};
}

}  // namespace

boost::asio::awaitable<Result<std::uint64_t>> market_id_lookup(std::string symbol) {
    auto reply = co_await fetch_json(
        venue_get_request(VenueId::LighterPerp, endpoint(Endpoint::LighterRest) + "/api/v1/orderBooks"));
    if (!reply) co_return reply.error();
    co_return read_market_id(*reply, symbol);
}

boost::asio::awaitable<Result<ConnectorLookups>> connector_lookups(std::string symbol) {
    auto market_id = co_await market_id_lookup(std::move(symbol));
    if (!market_id) co_return market_id.error();
    ConnectorLookups lookups;
    lookups.lighter_market_id = *market_id;
    co_return lookups;
}

}  // namespace dudovevo::lighter
