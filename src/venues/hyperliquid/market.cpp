#include "venues/hyperliquid/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::hyperliquid {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto& channel = member(message, "channel");
    const auto& data = member(message, "data");
    if (text_is(channel, "l2Book")) {
        // "levels" is [bids, asks], each a list of {"px", "sz", "n"}.
        const auto& levels = member(data, "levels");
        apply_book_levels(book, element(levels, 0), element(levels, 1), true);
    } else if (text_is(channel, "trades")) {
        const auto& list = data;
        if (!is_array(list)) return std::nullopt;
        for (const auto& t : items(list)) {
            if (!is_object(t)) continue;
            // "B" is a taker buy (bid side aggressed), "A" a sell.
            take_trade(book, saturating_i64(json_number(member(t, "time"))), now_ms,
                       json_number(member(t, "px")), json_number(member(t, "sz")),
                       text_is(member(t, "side"), "B"));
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

// The perpetuals are named by the symbol, the spot pairs by the coin id the lookup found.
MarketConnector market_connector(std::string_view coin) {
    const auto sub = [coin](std::string_view type) {
        return connector_text(json::object{{"method", "subscribe"},
                                           {"subscription", json::object{{"coin", coin}, {"type", type}}}});
    };
    return with_ping(connector_url(Endpoint::HyperliquidStream, "/ws"), {sub("l2Book"), sub("trades")},
                     connector_text(json::object{{"method", "ping"}}), 50);
}

}  // namespace dudovevo::hyperliquid
