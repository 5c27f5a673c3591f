/*
 * Turns messages of the GRVT market stream into changes of a BookState and builds the two
 * subscriptions that ask for them. Both market_message overloads run one template, so a parsed
 * JSON value and a StreamValue are read by the same rules. The "stream" text picks the branch, and
 * "feed" supplies the figures. The stream names subscribed to in market_connector must equal the
 * ones compared in read_market_message, or the messages would be passed over without an error.
 */
#include "venues/grvt/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::grvt {

namespace json = boost::json;

namespace {

// The result is empty on every path: what a message brings goes into `book`, and an unknown stream
// leaves it untouched.
template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    const auto& stream = member(message, "stream");
    const auto& feed = member(message, "feed");
    if (text_is(stream, "v1.book.s")) {
        apply_book_levels(book, member(feed, "bids"), member(feed, "asks"), true);
    } else if (text_is(stream, "v1.trade")) {
        // Dividing the event time by 1e6 gives milliseconds: 1,700,000,000,000,000,000 becomes
        // 1,700,000,000,000.
        if (!is_object(feed)) return std::nullopt;
        // Event times are nanoseconds, usually sent as text.
        take_trade(book, saturating_i64(json_number(member(feed, "event_time")) / 1e6), now_ms,
                   json_number(member(feed, "price")), json_number(member(feed, "size")),
                   is_true(member(feed, "is_taker_buyer")));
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
    const auto sub = [](int id, const std::string& selector, std::string_view stream) {
        return connector_text(
            json::object{{"id", id},
                         {"jsonrpc", "2.0"},
                         {"method", "subscribe"},
                         {"params", json::object{{"selectors", json::array{selector}}, {"stream", stream}}}});
    };
    return without_ping(
        connector_url(Endpoint::GrvtMarketDataStream, "/ws/full"),
        {sub(1, in.around("", "@500-50"), "v1.book.s"), sub(2, in.around("", "@500"), "v1.trade")});
}

}  // namespace dudovevo::grvt
