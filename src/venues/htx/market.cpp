/*
 * Turns HTX stream messages into changes of a BookState and builds the connectors that subscribe
 * to those streams. The two market_message overloads, one per parsed JSON form, share a template
 * and so follow the same order: a ping is answered first, then the channel name in "ch" picks the
 * depth or the trade path. Text comes back just for a ping, and the caller has to send it; other
 * messages end in nullopt, whether they touched the book or not.
 */
#include "venues/htx/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::htx {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    // HTX drops a connection that leaves a ping unanswered; the pong echoes whatever the ping held.
    if (const auto ping = find_member(message, "ping")) {
        json::object reply;
        reply["pong"] = json_copy(*ping);
        return write_json_sorted(reply);
    }
    // The subscribed topics end in ".depth.step0" and ".trade.detail", so matching on that part of
    // the name serves any symbol.
    const auto ch = text_of(member(message, "ch"));
    const auto& tick = member(message, "tick");
    if (ch.find(".depth.") != std::string_view::npos) {
        apply_book_levels(book, member(tick, "bids"), member(tick, "asks"), true);
    } else if (ch.find(".trade.detail") != std::string_view::npos) {
        const auto& list = member(tick, "data");
        if (!is_array(list)) return std::nullopt;
        for (const auto& t : items(list)) {
            // A malformed element is passed over by itself, so the trades after it are still
            // taken.
            if (!is_object(t)) continue;
            // A direction text other than "buy" is passed on as false, the sell side.
            take_trade(book, saturating_i64(json_number(member(t, "ts"))), now_ms,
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

namespace {

// Futures and spot subscribe to the same two topics and differ in host and path alone.
MarketConnector stream_connector(const ConnectorInputs& in, Endpoint base, std::string_view path) {
    const json::object depth{{"id", "d"}, {"sub", in.around("market.", ".depth.step0")}};
    const json::object trade{{"id", "t"}, {"sub", in.around("market.", ".trade.detail")}};
    return without_ping(connector_url(base, path), {connector_text(depth), connector_text(trade)});
}

}  // namespace

MarketConnector market_connector(const ConnectorInputs& in, MarketKind kind) {
    switch (kind) {
        case MarketKind::Futures: return stream_connector(in, Endpoint::HtxFuturesStream, "/linear-swap-ws");
        case MarketKind::Spot: return stream_connector(in, Endpoint::HtxSpotStream, "/ws");
    }
    return {};  // not reached: the switch names every kind
}

}  // namespace dudovevo::htx
