/*
 * Applies Bitunix's public depth and trade messages to a BookState and builds the connector that
 * subscribes to both. The channel name in "ch" picks the branch, and a message with another name
 * changes nothing. One template serves both message types, and its result is an empty optional in
 * each case.
 */
#include "venues/bitunix/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::bitunix {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto& ch = member(message, "ch");
    const auto& data = member(message, "data");
    if (text_is(ch, "depth_book15")) {
        // Each depth message is applied as a whole snapshot, so the book needs no earlier message
        // to build on.
        apply_book_levels(book, member(data, "b"), member(data, "a"), true);
    } else if (text_is(ch, "trade")) {
        const auto& list = data;
        // A trade message whose "data" is not a list is ignored as a whole.
        if (!is_array(list)) return std::nullopt;
        for (const auto& t : items(list)) {
            // A stray entry is skipped on its own, and the trades after it are still taken.
            if (!is_object(t)) continue;
            // The trade's "t" is an ISO text; the receive time serves instead.
            take_trade(book, std::nullopt, now_ms, json_number(member(t, "p")), json_number(member(t, "v")),
                       text_is(member(t, "s"), "buy"));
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

MarketConnector market_connector(const ConnectorInputs& in) {
    const json::object depth{{"ch", "depth_book15"}, {"symbol", in.symbol}};
    const json::object trade{{"ch", "trade"}, {"symbol", in.symbol}};
    // Both channels go into one subscribe message, and each entry names the symbol itself.
    const json::object sub{{"op", "subscribe"}, {"args", json::array{depth, trade}}};
    const json::object ping{{"op", "ping"}, {"ping", in.secs()}};
    // The ping is a JSON object written to text, which has to be ready before the connector is
    // made.
    return with_ping(connector_url(Endpoint::BitunixPublicStream, "/public/"), {connector_text(sub)},
                     connector_text(ping), 20);
}

}  // namespace dudovevo::bitunix
