/*
 * Applies the venue's stream messages to a book and describes how to connect to that stream. One
 * template reads both kinds of parsed message, so the two market_message overloads follow the same
 * rules. A message is tried as a wrapped snapshot, then as a ping, then as a depth or trade event,
 * and only a ping produces an answer to send back.
 */
#include "venues/weex/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"
#include "transport/url_escape.hpp"

namespace dudovevo::weex {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    // The stream sends only diffs; the feed seeds the book from the REST depth wrapped as "__snapshot".
    if (const auto body = find_member(message, "__snapshot")) {
        // The final true marks a full book; the depth event below passes false, since it carries
        // changes only.
        apply_book_levels(book, member(*body, "bids"), member(*body, "asks"), true);
        return std::nullopt;
    }
    if (text_is(member(message, "event"), "ping")) {
        json::object reply;
        reply["id"] = 1;
        reply["method"] = "PONG";
        // Comes out as {"id":1,"method":"PONG"}.
        return write_json_sorted(reply);
    }
    // A const reference suits both message kinds: it would also keep alive a member returned by
    // value. A message without a known "e" changes nothing.
    const auto& e = member(message, "e");
    if (text_is(e, "depth")) {
        apply_book_levels(book, member(message, "b"), member(message, "a"), false);
    } else if (text_is(e, "trade")) {
        const auto& list = member(message, "d");
        if (!is_array(list)) return std::nullopt;
        for (const auto& t : items(list)) {
            // Only the odd entry is skipped; the trades after it are still taken.
            if (!is_object(t)) continue;
            // "m" says the buyer was the maker; only an explicit true makes the taker a seller.
            take_trade(book, saturating_i64(json_number(member(t, "T"))), now_ms, json_number(member(t, "p")),
                       json_number(member(t, "q")), !is_true(member(t, "m")));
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
    const json::object sub{{"id", 1},
                           {"method", "SUBSCRIBE"},
                           {"params", json::array{in.around("", "@depth200"), in.around("", "@trade")}}};
    // Asks for 200 levels to match the "@depth200" stream above. The symbol is escaped because it
    // becomes part of a query.
    const std::string snapshot = connector_url(
        Endpoint::WeexRest, "/capi/v3/market/depth?symbol=" + escape_url_value(in.symbol) + "&limit=200");
    // The connection gets no ping of its own; the venue's pings are answered in
    // read_market_message.
    return without_ping(connector_url(Endpoint::WeexPublicStream, "/v3/ws/public"),
                        {connector_text(sub), snapshot_entry(snapshot)});
}

}  // namespace dudovevo::weex
