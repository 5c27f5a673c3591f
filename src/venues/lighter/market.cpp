#include "venues/lighter/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/endpoints.hpp"
#include "core/json.hpp"
#include "core/venue_id.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"
#include "venues/venue_request.hpp"

namespace dudovevo::lighter {

namespace json = boost::json;

namespace {

// Stamps past this are microseconds: milliseconds will not reach it for a few hundred years.
constexpr std::int64_t kMicrosecondsFrom = 10'000'000'000'000;

}  // namespace

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms) {
    // Types are "subscribed/<channel>" for the first message of a channel, then "update/<channel>".
    const std::string_view type = text_of(member(message, "type"));
    if (type.ends_with("order_book")) {
        const auto& levels = member(message, "order_book");
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"),
                          type.starts_with("subscribed"));
    } else if (type.ends_with("trade")) {
        const auto* list = member(message, "trades").if_array();
        if (list == nullptr) return std::nullopt;
        for (const auto& t : *list) {
            if (!t.is_object()) continue;
            std::int64_t time = saturating_i64(json_number(member(t, "timestamp")));
            if (time > kMicrosecondsFrom) time /= 1000;
            // The maker sat on the ask, so the taker bought.
            take_trade(book, time, now_ms, json_number(member(t, "price")), json_number(member(t, "size")),
                       is_true(member(t, "is_maker_ask")));
        }
    }
    return std::nullopt;
}

MarketConnector market_connector(const ConnectorInputs& in) {
    const std::string id = std::to_string(in.lookups.lighter_market_id);
    const json::object book{{"channel", "order_book/" + id}, {"type", "subscribe"}};
    const json::object trade{{"channel", "trade/" + id}, {"type", "subscribe"}};
    return without_ping(connector_url(Endpoint::LighterStream, "/stream"),
                        {connector_text(book), connector_text(trade)});
}

namespace {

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
        if (!id) return Error{"unknown market"};
        return *id;
    }
    return Error{"unknown market"};
}

}  // namespace

boost::asio::awaitable<Result<std::uint64_t>> market_id_lookup(std::string symbol) {
    auto reply = co_await fetch_json(venue_get_request(
        stored_id(VenueId::LighterPerp), endpoint(Endpoint::LighterRest) + "/api/v1/orderBooks"));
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
