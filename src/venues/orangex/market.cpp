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

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms) {
    const auto& params = member(message, "params");
    const std::string_view channel = text_of(member(params, "channel"));
    const auto& data = member(params, "data");
    if (channel.starts_with("book.")) {
        // Book entries are [action, price, size]; a "delete" removes the level whatever size it names.
        const json::value bids = read_delete_pairs(member(data, "bids"));
        const json::value asks = read_delete_pairs(member(data, "asks"));
        apply_book_levels(book, bids, asks, text_is(member(data, "type"), "snapshot"));
    } else if (channel.starts_with("trades.")) {
        const auto* list = data.if_array();
        if (list == nullptr) return std::nullopt;
        for (const auto& t : *list) {
            if (!t.is_object()) continue;
            take_trade(book, saturating_i64(json_number(member(t, "timestamp"))), now_ms,
                       json_number(member(t, "price")), json_number(member(t, "amount")),
                       text_is(member(t, "direction"), "buy"));
        }
    }
    return std::nullopt;
}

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
