/*
 * Feeds XT's public stream into a book: depth frames update the levels and trade frames are handed
 * on as trades, with futures and spot differing only in how a trade is spelled. The connector half
 * builds the stream address and the subscribe message whose two topics, depth and trade, are the
 * ones the reader looks for.
 */
#include "venues/xt/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::xt {

namespace json = boost::json;

namespace {

// One body serves both message types, so the two overloads of market_message cannot drift apart.
// Each path returns nullopt, and a frame with any other topic leaves the book untouched.
template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms,
                                               MarketKind kind) {
    const auto& topic = member(message, "topic");
    const auto& data = member(message, "data");
    if (text_is(topic, "depth")) {
        apply_book_levels(book, member(data, "b"), member(data, "a"), true);
    } else if (text_is(topic, "trade")) {
        if (!is_object(data)) return std::nullopt;
        const auto time = saturating_i64(json_number(member(data, "t")));
        const double price = json_number(member(data, "p"));
        if (kind == MarketKind::Spot) {
            // Spot's "b" says the buyer was the maker.
            take_trade(book, time, now_ms, price, json_number(member(data, "q")),
                       !is_true(member(data, "b")));
        } else {
            // Futures carries the quantity in "a" and the side as text in "m": "BID" is passed as
            // a buy, other text as a sell.
            take_trade(book, time, now_ms, price, json_number(member(data, "a")),
                       text_is(member(data, "m"), "BID"));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> market_message(const json::value& message, BookState& book, std::int64_t now_ms,
                                          MarketKind kind) {
    return read_market_message(message, book, now_ms, kind);
}

std::optional<std::string> market_message(const StreamValue& message, BookState& book, std::int64_t now_ms,
                                          MarketKind kind) {
    return read_market_message(message, book, now_ms, kind);
}

namespace {

MarketConnector stream_connector(const ConnectorInputs& in, Endpoint base, std::string_view path) {
    // Both topics travel in one subscribe message, so a single connection delivers the book and
    // the trades. The part after "@" must be spelled as the venue spells the symbol.
    const json::object sub{{"id", "1"},
                           {"method", "subscribe"},
                           {"params", json::array{in.around("depth@", ",50"), in.around("trade@")}}};
    return with_ping(connector_url(base, path), {connector_text(sub)}, "ping", 20);
}

}  // namespace

MarketConnector market_connector(const ConnectorInputs& in, MarketKind kind) {
    switch (kind) {
        case MarketKind::Futures: return stream_connector(in, Endpoint::XtFuturesStream, "/ws/market");
        case MarketKind::Spot: return stream_connector(in, Endpoint::XtSpotStream, "/public");
    }
    return {};  // not reached: the switch names every kind
}

}  // namespace dudovevo::xt
