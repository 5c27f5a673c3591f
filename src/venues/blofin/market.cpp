/*
 * Applies Blofin's public book and trade messages to the book state, borrowing the OKX helpers for
 * the parts of the format that the two share.
 */
#include "venues/blofin/market.hpp"

#include <boost/json/value.hpp>

#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "venues/okx/market.hpp"

namespace dudovevo::blofin {

namespace json = boost::json;

namespace {

// One body serves both the parsed JSON and the stream value overloads, so a change in message
// handling reaches both.
template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto channel = okx::channel_of(message);
    if (channel == "books") {
        // Unlike OKX, Blofin's book "data" is the object itself, not a list of one.
        const auto& levels = member(message, "data");
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), okx::is_snapshot(message));
    } else if (channel == "trades") {
        // Trades name their fields "price" and "size" here, so the shared OKX reader is told which
        // keys to use.
        okx::take_trades(book, member(message, "data"), "price", "size", now_ms);
    }
    // No branch produces text to send back, and a message on another channel leaves the book
    // untouched.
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
    return okx::books_and_trades(in, Endpoint::BlofinPublicStream, "/ws/public");
}

}  // namespace dudovevo::blofin
