/*
 * Builds the subscription and stream address for Bybit's public market data and applies parsed
 * stream messages to a book. A message is told apart by the prefix of its "topic": order book
 * levels replace or update the two sides, trades are recorded along with the message's latency,
 * and a ticker sets the mark price. Messages under other topics change nothing.
 */
#include "venues/bybit/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::bybit {

namespace json = boost::json;

namespace {

bool is_int_one(const json::value& v) {
    const auto n = json_i64(v);
    return n && *n == 1;
}

void apply_orderbook(const json::value& message, const json::value& data, BookState& book) {
    std::vector<BookLevel> bids = sorted_last_wins(read_level_pairs(member(data, "b")));
    std::vector<BookLevel> asks = sorted_last_wins(read_level_pairs(member(data, "a")));
    // The venue restarts its sequence at 1 when it resends the whole book under the delta type.
    if (text_is(member(message, "type"), "snapshot") || is_int_one(member(data, "u"))) {
        // A full book replaces both sides, so levels it does not list disappear; a delta is merged
        // into what is there.
        book.bids.assign_sorted(std::move(bids));
        book.asks.assign_sorted(std::move(asks));
        return;
    }
    book.bids.apply_sorted(bids);
    book.asks.apply_sorted(asks);
}

void apply_trades(const json::value& message, const json::value& data, BookState& book, std::int64_t now) {
    // Latency is updated before the list is checked, so a message whose "data" is no list still
    // counts for it.
    if (const auto ts = json_i64(member(message, "ts"))) book.latency_ms = latency_between(now, *ts);
    const auto* list = data.if_array();
    if (list == nullptr) return;
    for (const auto& element : *list) {
        if (const auto trade = read_trade(element)) {
            record_trade(book, trade->time_ms, trade->price, trade->size, trade->is_buy != 0);
        }
    }
}

void apply_ticker(const json::value& data, BookState& book) {
    // A ticker without a readable mark price leaves the last known one in place.
    if (const auto mark = decimal_text(member(data, "markPrice"))) book.mark_price = *mark;
}

}  // namespace

std::string subscription(const std::string& symbol) {
    json::object sub;
    sub["op"] = "subscribe";
    sub["args"] = json::array{"orderbook.200." + symbol, "publicTrade." + symbol, "tickers." + symbol};
    // The writer sorts the keys, so "args" comes out before "op" whatever the order of assignment
    // above.
    return write_json_sorted(sub);
}

std::optional<TradePrint> read_trade(const json::value& element) {
    const auto time = json_i64(member(element, "T"));
    if (!time) return std::nullopt;
    // Anything but the text "Buy" in "S" is stored as 0, so a trade without a side counts as a
    // sell.
    return TradePrint{*time, decimal_text(member(element, "p")).value_or(0.0),
                      decimal_text(member(element, "v")).value_or(0.0),
                      static_cast<std::uint8_t>(text_is(member(element, "S"), "Buy") ? 1 : 0)};
}

void apply_message(const json::value& message, BookState& book, std::int64_t now) {
    const std::string_view topic = text_of(member(message, "topic"));
    const json::value& data = member(message, "data");
    if (topic.starts_with("orderbook.")) {
        apply_orderbook(message, data, book);
    } else if (topic.starts_with("publicTrade.")) {
        apply_trades(message, data, book, now);
    } else if (topic.starts_with("tickers.")) {
        apply_ticker(data, book);
    }
}

std::string stream_url(MarketKind kind) {
    switch (kind) {
        case MarketKind::Futures: return endpoint(Endpoint::BybitStream) + "/v5/public/linear";
        case MarketKind::Spot: return endpoint(Endpoint::BybitStream) + "/v5/public/spot";
    }
    return {};  // not reached: the switch names every kind
}

}  // namespace dudovevo::bybit
