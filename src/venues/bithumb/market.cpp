#include "venues/bithumb/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::bithumb {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    // The stream sends only changes; the feed seeds the book from the REST order book wrapped as
    // "__snapshot". That body has no "type", so the tests below pass it by.
    if (const auto body = find_member(message, "__snapshot")) {
        const auto& data = member(*body, "data");
        apply_book_levels(book, member(data, "bids"), member(data, "asks"), true);
    }
    const auto& type = member(message, "type");
    const auto& list = member(member(message, "content"), "list");
    if (!is_array(list)) return std::nullopt;
    if (text_is(type, "orderbookdepth")) {
        for (const auto& entry : items(list)) {
            // One level of one side at a time, in list order.
            std::vector<BookLevel>& level = book.scratch.bids;
            level.clear();
            if (auto l =
                    level_of(json_number(member(entry, "price")), json_number(member(entry, "quantity")))) {
                level.push_back(*l);
            }
            update_book_side(text_is(member(entry, "orderType"), "bid") ? book.bids : book.asks, level);
        }
    } else if (text_is(type, "transaction")) {
        for (const auto& t : items(list)) {
            if (!is_object(t)) continue;
            // "buySellGb" is "1" for a taker sell and "2" for a buy, at times sent as a number. The
            // "contDtm" stamp is local time without a zone, so the receive time stands in for it.
            take_trade(book, std::nullopt, now_ms, json_number(member(t, "contPrice")),
                       json_number(member(t, "contQty")), json_text(member(t, "buySellGb")) == "2");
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
    const json::object depth{{"symbols", json::array{in.symbol}}, {"type", "orderbookdepth"}};
    const json::object trade{{"symbols", json::array{in.symbol}}, {"type", "transaction"}};
    const std::string snapshot =
        connector_url(Endpoint::BithumbRest, "/public/orderbook/" + path_segment(in.symbol)) + "?count=30";
    return without_ping(connector_url(Endpoint::BithumbStream, "/pub/ws"),
                        {connector_text(depth), connector_text(trade), snapshot_entry(snapshot)});
}

}  // namespace dudovevo::bithumb
