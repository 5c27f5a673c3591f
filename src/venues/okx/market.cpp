#include "venues/okx/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::okx {

namespace json = boost::json;

std::string_view channel_of(const json::value& message) {
    return text_of(member(member(message, "arg"), "channel"));
}

bool is_snapshot(const json::value& message) { return text_is(member(message, "action"), "snapshot"); }

void take_trades(BookState& book, const json::value& data, std::string_view price_member,
                 std::string_view size_member, std::int64_t now_ms) {
    const auto* list = data.if_array();
    if (list == nullptr) return;
    for (const auto& t : *list) {
        if (!t.is_object()) continue;
        take_trade(book, saturating_i64(json_number(member(t, "ts"))), now_ms,
                   json_number(member(t, price_member)), json_number(member(t, size_member)),
                   text_is(member(t, "side"), "buy"));
    }
}

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms) {
    const auto channel = channel_of(message);
    if (channel == "books") {
        const auto& levels = element(member(message, "data"), 0);
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), is_snapshot(message));
    } else if (channel == "trades") {
        take_trades(book, member(message, "data"), "px", "sz", now_ms);
    }
    return std::nullopt;
}

MarketConnector books_and_trades(const ConnectorInputs& in, Endpoint base, std::string_view path) {
    const json::object books{{"channel", "books"}, {"instId", in.symbol}};
    const json::object trades{{"channel", "trades"}, {"instId", in.symbol}};
    const json::object sub{{"op", "subscribe"}, {"args", json::array{books, trades}}};
    return with_ping(connector_url(base, path), {connector_text(sub)}, "ping", 25);
}

MarketConnector market_connector(const ConnectorInputs& in) {
    return books_and_trades(in, Endpoint::OkxPublicStream, "/ws/v5/public");
}

}  // namespace dudovevo::okx
