#include "venues/bitfinex/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cmath>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::bitfinex {

namespace json = boost::json;

namespace {

// Book entries are [price, count, amount]; the trades channel's snapshot has four-element entries and
// must not be taken for a book.
template <class V>
void apply_book_payload(BookState& book, const V& payload) {
    // The caller checked that the payload is an array.
    const auto& first = element(payload, 0);
    if (is_array(first)) {
        if (array_size(first) != 3) return;
        book.bids.clear();
        book.asks.clear();
        for (const auto& entry : items(payload)) apply_bitfinex_level(book, entry);
    } else if (array_size(payload) == 3) {
        apply_bitfinex_level(book, payload);
    }
}

}  // namespace

// Messages are arrays: [channel id, payload, ...].
namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const std::size_t length = array_size(message);
    if (length < 2) return std::nullopt;
    const auto& payload = element(message, 1);
    if (is_array(payload)) {
        apply_book_payload(book, payload);
        return std::nullopt;
    }
    // "te" is a trade as it executes; its "tu" confirmation repeats it and "hb" is a heartbeat.
    if (length >= 3 && text_is(payload, "te")) {
        const auto& t = element(message, 2);
        if (!is_array(t)) return std::nullopt;
        // [trade id, time ms, amount (negative for a taker sell), price]
        const double amount = json_number(element(t, 2));
        take_trade(book, saturating_i64(json_number(element(t, 1))), now_ms, json_number(element(t, 3)),
                   std::fabs(amount), amount > 0.0);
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
    const json::object book{
        {"channel", "book"}, {"event", "subscribe"}, {"len", "100"}, {"prec", "P0"}, {"symbol", in.symbol}};
    const json::object trades{{"channel", "trades"}, {"event", "subscribe"}, {"symbol", in.symbol}};
    return with_ping(connector_url(Endpoint::BitfinexPublicStream, "/ws/2"),
                     {connector_text(book), connector_text(trades)},
                     connector_text(json::object{{"event", "ping"}}), 30);
}

}  // namespace dudovevo::bitfinex
