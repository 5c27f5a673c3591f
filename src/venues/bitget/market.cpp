/*
 * Feeds Bitget's public stream messages into a BookState and builds the connector that subscribes
 * to them. Both public overloads run one template, so a parsed JSON value and a StreamValue are
 * treated by the same rules. Messages on other channels change nothing, and the result is an empty
 * optional on every path.
 */
#include "venues/bitget/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "venues/okx/market.hpp"

namespace dudovevo::bitget {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto channel = okx::channel_of(message);
    if (channel == "books") {
        // One book message is read from the first element of "data"; the snapshot flag comes from
        // the message around it, not from the levels.
        const auto& levels = element(member(message, "data"), 0);
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), okx::is_snapshot(message));
    } else if (channel == "trade") {
        okx::take_trades(book, member(message, "data"), "price", "size", now_ms);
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

MarketConnector market_connector(const ConnectorInputs& in, MarketKind kind) {
    // The instType must agree with the market the symbol belongs to. A new MarketKind needs its
    // own case, or the text stays empty in both channel entries.
    std::string_view inst_type;
    switch (kind) {
        case MarketKind::Futures: inst_type = "USDT-FUTURES"; break;
        case MarketKind::Spot: inst_type = "SPOT"; break;
    }
    const json::object books{{"channel", "books"}, {"instId", in.symbol}, {"instType", inst_type}};
    const json::object trade{{"channel", "trade"}, {"instId", in.symbol}, {"instType", inst_type}};
    const json::object sub{{"op", "subscribe"}, {"args", json::array{books, trade}}};
    // One subscribe message carries both channels. The ping is the bare text "ping", not a JSON
    // object.
    return with_ping(connector_url(Endpoint::BitgetPublicStream, "/v2/ws/public"), {connector_text(sub)},
                     "ping", 25);
}

}  // namespace dudovevo::bitget
