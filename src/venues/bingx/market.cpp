/*
 * Subscribes to BingX's public streams and feeds their messages into a BookState. market_connector
 * picks the host, path and depth suffix for the market kind, and stream_connector writes the depth
 * and trade subscriptions. Incoming messages of either JSON type go through the one template
 * read_market_message, where "dataType" decides whether the book or the trades are updated.
 */
#include "venues/bingx/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::bingx {

namespace {

namespace json = boost::json;

// A template because messages arrive as json::value or as StreamValue; the member helpers must
// accept both.
template <class V>
void take_bingx_trade(BookState& book, const V& t, std::int64_t now_ms) {
    if (!is_object(t)) return;
    // "m" says the buyer was the maker; only an explicit true makes the taker a seller.
    take_trade(book, saturating_i64(json_number(member(t, "T"))), now_ms, json_number(member(t, "p")),
               json_number(member(t, "q")), !is_true(member(t, "m")));
}

}  // namespace

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto data_type = text_of(member(message, "dataType"));
    const auto& data = member(message, "data");
    // A search for part of the text, so one test covers both depth suffixes: "@depth100@500ms" of
    // futures and "@depth100" of spot.
    if (data_type.find("@depth") != std::string_view::npos) {
        // A "data" that is no object reads as two missing lists, which empties the book.
        apply_book_levels(book, member(data, "bids"), member(data, "asks"), true);
    } else if (data_type.find("@trade") != std::string_view::npos) {
        // Trades may come as a list or as a single object; a list is taken in its own order.
        if (is_array(data)) {
            for (const auto& t : items(data)) take_bingx_trade(book, t, now_ms);
        } else {
            take_bingx_trade(book, data, now_ms);
        }
    }
    // Every path ends here with no text, and a message of any other data type leaves the book
    // untouched.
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

MarketConnector stream_connector(const ConnectorInputs& in, Endpoint base, std::string_view path,
                                 std::string_view depth_suffix) {
    // Both subscriptions share one connection, and their ids "d" and "t" tell them apart.
    const json::object depth{{"dataType", in.around("", depth_suffix)}, {"id", "d"}, {"reqType", "sub"}};
    const json::object trade{{"dataType", in.around("", "@trade")}, {"id", "t"}, {"reqType", "sub"}};
    return without_ping(connector_url(base, path), {connector_text(depth), connector_text(trade)});
}

}  // namespace

MarketConnector market_connector(const ConnectorInputs& in, MarketKind kind) {
    switch (kind) {
        case MarketKind::Futures:
            return stream_connector(in, Endpoint::BingxSwapStream, "/swap-market", "@depth100@500ms");
        case MarketKind::Spot: return stream_connector(in, Endpoint::BingxSpotStream, "/market", "@depth100");
    }
    return {};  // not reached: the switch names every kind
}

}  // namespace dudovevo::bingx
