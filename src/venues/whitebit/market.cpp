/*
 * Applies depth and trade messages to an order book and builds the connection that delivers them.
 * One template serves both message representations through two thin overloads, so a change to the
 * parsing affects both alike.
 */
#include "venues/whitebit/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::whitebit {

namespace json = boost::json;

namespace {

// The accessors are overloaded for each value type, so this body must use only helpers that both
// types support.
template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto& method = member(message, "method");
    const auto& params = member(message, "params");
    if (text_is(method, "depth_update")) {
        // params: [full reload?, {"bids", "asks", ...}, market]
        const auto& levels = element(params, 1);
        // The first parameter decides how the levels are applied: true marks them as a full
        // reload, anything else as a change to the present book.
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), is_true(element(params, 0)));
    } else if (text_is(method, "trades_update")) {
        // params: [market, [trade, ...]]
        const auto& list = element(params, 1);
        if (!is_array(list)) return std::nullopt;
        for (const auto& t : items(list)) {
            // One malformed entry is skipped without losing the trades after it. Scaling by 1000
            // below turns 1700000000.25 seconds into 1700000000250 ms, and the conversion
            // saturates when the product is out of range.
            if (!is_object(t)) continue;
            // Times are seconds with a fraction.
            take_trade(book, saturating_i64(json_number(member(t, "time")) * 1000.0), now_ms,
                       json_number(member(t, "price")), json_number(member(t, "amount")),
                       text_is(member(t, "type"), "buy"));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

// The ids differ per request, with 0 kept for the ping, so replies can be told apart by id.
MarketConnector market_connector(const ConnectorInputs& in) {
    const json::object depth{
        {"id", 1}, {"method", "depth_subscribe"}, {"params", json::array{in.symbol, 100, "0", true}}};
    const json::object trades{{"id", 2}, {"method", "trades_subscribe"}, {"params", json::array{in.symbol}}};
    const json::object ping{{"id", 0}, {"method", "ping"}, {"params", json::array{}}};
    return with_ping(connector_url(Endpoint::WhitebitStream, "/ws"),
                     {connector_text(depth), connector_text(trades)}, connector_text(ping), 30);
}

}  // namespace dudovevo::whitebit
