/*
 * Turns order book and trade messages into changes of a BookState, and builds the connector that
 * subscribes to both. One template does the reading for the JSON tree and for StreamValue, so the
 * two forms follow the same rules. A message of another type leaves the book as it is.
 */
#include "venues/upbit/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::upbit {

namespace json = boost::json;

namespace {

// The result is empty for any message. `now_ms` matters to trades alone; a book message does not
// use it.
template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto& type = member(message, "type");
    if (text_is(type, "orderbook")) {
        // Each unit carries one bid and one ask price; the units together are the whole book.
        const auto& units = member(message, "orderbook_units");
        // The scratch lists belong to the book and outlast this call, so they must be cleared
        // before the units are added.
        std::vector<BookLevel>& bids = book.scratch.bids;
        std::vector<BookLevel>& asks = book.scratch.asks;
        bids.clear();
        asks.clear();
        for (const auto& unit : items(units)) {
            const auto bid =
                level_of(json_number(member(unit, "bid_price")), json_number(member(unit, "bid_size")));
            // The two sides are judged separately: a unit whose bid gives no level can still add
            // its ask.
            if (bid) bids.push_back(*bid);
            const auto ask =
                level_of(json_number(member(unit, "ask_price")), json_number(member(unit, "ask_size")));
            if (ask) asks.push_back(*ask);
        }
        replace_book_side(book.bids, bids);
        replace_book_side(book.asks, asks);
    } else if (text_is(type, "trade")) {
        // Any "ask_bid" other than "BID", a missing one included, is passed on as false.
        take_trade(book, saturating_i64(json_number(member(message, "trade_timestamp"))), now_ms,
                   json_number(member(message, "trade_price")), json_number(member(message, "trade_volume")),
                   text_is(member(message, "ask_bid"), "BID"));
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

MarketConnector market_connector(const ConnectorInputs& in) {
    // The ticket is "t" followed by the time, so 1700000000000 gives "t1700000000000". The book
    // and the trades are asked for in one message.
    const json::array sub{json::object{{"ticket", "t" + std::to_string(in.now_ms)}},
                          json::object{{"codes", json::array{in.symbol}}, {"type", "orderbook"}},
                          json::object{{"codes", json::array{in.symbol}}, {"type", "trade"}}};
    return with_ping(connector_url(Endpoint::UpbitStream, "/websocket/v1"), {connector_text(sub)}, "PING",
                     60);
}

}  // namespace dudovevo::upbit
