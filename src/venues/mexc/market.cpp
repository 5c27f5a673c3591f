/*
 * Applies the public contract stream of MEXC and Ourbit to a BookState and builds the connector
 * that subscribes to depth and deals. Both market_message overloads share one template, which
 * picks the handler by the message's channel. The caller chooses the venue by the endpoint it
 * passes to market_connector; paths, messages and ping are the same for both.
 */
#include "venues/mexc/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::mexc {

namespace {

namespace json = boost::json;

// Takes one deal; anything but an object is ignored. The keys "t" for the time and "T" for the
// side differ only in case, so they must not be mixed up.
template <class V>
void take_deal(BookState& book, const V& t, std::int64_t now_ms) {
    if (!is_object(t)) return;
    // "T" is 1 for a taker buy and 2 for a sell, sometimes sent as text.
    take_trade(book, saturating_i64(json_number(member(t, "t"))), now_ms, json_number(member(t, "p")),
               json_number(member(t, "v")), json_number(member(t, "T")) == 1.0);
}

}  // namespace

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto& channel = member(message, "channel");
    const auto& data = member(message, "data");
    if (text_is(channel, "push.depth.full")) {
        // The flag is true for each depth push, since this channel sends the full book and not
        // changes to it.
        apply_book_levels(book, member(data, "bids"), member(data, "asks"), true);
    } else if (text_is(channel, "push.deal")) {
        // Deals may come as a list or as one bare object, and both shapes end in take_deal.
        if (is_array(data)) {
            for (const auto& t : items(data)) take_deal(book, t, now_ms);
        } else {
            take_deal(book, data, now_ms);
        }
    }
    // Nothing is sent back in answer to a message; the keep-alive is the timed ping set up in
    // market_connector.
    return std::nullopt;
}

}  // namespace

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms) {
    return read_market_message(message, book, now_ms);
}

// MEXC and Ourbit speak the same contract protocol.
MarketConnector market_connector(const ConnectorInputs& in, Endpoint base) {
    const json::object depth{{"method", "sub.depth.full"},
                             {"param", json::object{{"limit", 20}, {"symbol", in.symbol}}}};
    const json::object deal{{"method", "sub.deal"}, {"param", json::object{{"symbol", in.symbol}}}};
    // The ping text goes out every 15 seconds. Both venues use the "/edge" path after their own
    // base.
    return with_ping(connector_url(base, "/edge"), {connector_text(depth), connector_text(deal)},
                     connector_text(json::object{{"method", "ping"}}), 15);
}

}  // namespace dudovevo::mexc
