/*
 * Subscribes to the raw book and trade channels of an instrument and applies their messages to a
 * BookState. The channel's prefix decides the route: book messages are first read into the book's
 * scratch levels and then replace or update its sides, while trades are handed over one at a time.
 * One template does this for both message representations, so the two market_message overloads
 * cannot drift apart.
 */
#include "venues/orangex/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::orangex {

namespace json = boost::json;

namespace {

// `out` is reused from message to message, so it is cleared first. A delete becomes size 0:
// ["delete", 100.5, 3] is read as price 100.5 with size 0, whatever the 3 says. Entries for which
// level_of gives nothing are skipped without failing the message.
template <class V>
void read_changes(const V& list, std::vector<BookLevel>& out) {
    out.clear();
    for (const auto& entry : items(list)) {
        const double size = text_is(element(entry, 0), "delete") ? 0.0 : json_number(element(entry, 2));
        if (auto level = level_of(json_number(element(entry, 1)), size)) out.push_back(*level);
    }
}

// Both lists are read before either side of the book changes. A snapshot replaces the sides, so
// levels it doesn't name disappear; any other type is merged as changes to the levels already
// there.
template <class V>
void apply_changes(BookState& book, const V& bids, const V& asks, bool snapshot) {
    std::vector<BookLevel>& bid_levels = book.scratch.bids;
    std::vector<BookLevel>& ask_levels = book.scratch.asks;
    read_changes(bids, bid_levels);
    read_changes(asks, ask_levels);
    if (snapshot) {
        replace_book_side(book.bids, bid_levels);
        replace_book_side(book.asks, ask_levels);
    } else {
        update_book_side(book.bids, bid_levels);
        update_book_side(book.asks, ask_levels);
    }
}

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto& params = member(message, "params");
    const std::string_view channel = text_of(member(params, "channel"));
    const auto& data = member(params, "data");
    if (channel.starts_with("book.")) {
        // Book entries are [action, price, size]; a "delete" removes the level whatever size it names.
        apply_changes(book, member(data, "bids"), member(data, "asks"),
                      text_is(member(data, "type"), "snapshot"));
    } else if (channel.starts_with("trades.")) {
        const auto& list = data;
        if (!is_array(list)) return std::nullopt;
        for (const auto& t : items(list)) {
            // One malformed entry is skipped, and the trades after it are still taken.
            if (!is_object(t)) continue;
            // The timestamp arrives as a double, and a plain cast of one outside the 64-bit range
            // would be undefined behaviour, hence the saturating conversion.
            take_trade(book, saturating_i64(json_number(member(t, "timestamp"))), now_ms,
                       json_number(member(t, "price")), json_number(member(t, "amount")),
                       text_is(member(t, "direction"), "buy"));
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

// The channel prefixes must match those read_market_message tests for, since a message with
// another prefix leaves the book untouched.
MarketConnector market_connector(const ConnectorInputs& in) {
    const json::array channels{in.around("book.", ".raw"), in.around("trades.", ".raw")};
    const json::object sub{{"id", 1},
                           {"jsonrpc", "2.0"},
                           {"method", "/public/subscribe"},
                           {"params", json::object{{"channels", channels}}}};
    const json::object ping{
        {"id", 9}, {"jsonrpc", "2.0"}, {"method", "/public/ping"}, {"params", json::object{}}};
    return with_ping(connector_url(Endpoint::OrangexStream, "/ws/api/v1"), {connector_text(sub)},
                     connector_text(ping), 25);
}

}  // namespace dudovevo::orangex
