/*
 * Feeds public stream messages into the order book and trade state, and describes the connection
 * that delivers them. One template serves both the parsed JSON value and the stream's own value
 * type, so the two overloads cannot drift apart. The returned text, when there is one, must be
 * sent back on the same connection; book and trade messages return nothing.
 */
#include "venues/cdc/market.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/take_trade.hpp"

namespace dudovevo::cdc {

namespace json = boost::json;

namespace {

template <class V>
std::optional<std::string> read_market_message(const V& message, BookState& book, std::int64_t now_ms) {
    // The server drops the connection unless each heartbeat is answered with its own id.
    if (text_is(member(message, "method"), "public/heartbeat")) {
        // The id is copied from the message as it stands, keeping its JSON type, because the
        // answer has to match it.
        json::object reply;
        reply["id"] = json_copy(member(message, "id"));
        reply["method"] = "public/respond-heartbeat";
        return write_json_sorted(reply);
    }
    const auto& result = member(message, "result");
    const auto& channel = member(result, "channel");
    const auto& data = member(result, "data");
    if (text_is(channel, "book")) {
        const auto& levels = element(data, 0);
        // The final true marks a full snapshot, which replaces the book; its levels sit directly
        // in the first data entry.
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), true);
    } else if (text_is(channel, "book.update")) {
        // Changes are nested one level deeper, under "update", and are passed with false so they
        // are applied to the existing book. Reading them at the snapshot's level would find no
        // bids or asks.
        const auto& levels = member(element(data, 0), "update");
        apply_book_levels(book, member(levels, "bids"), member(levels, "asks"), false);
    } else if (text_is(channel, "trade")) {
        const auto& list = data;
        // A trade message without a list is ignored, leaving the book state as it was.
        if (!is_array(list)) return std::nullopt;
        for (const auto& t : items(list)) {
            // A malformed entry is skipped without losing the remaining trades of the message.
            if (!is_object(t)) continue;
            // The trade's own time and the local now_ms are both passed on; the conversion
            // saturates, so an oversized time is clamped and does not overflow.
            take_trade(book, saturating_i64(json_number(member(t, "t"))), now_ms, json_number(member(t, "p")),
                       json_number(member(t, "q")), text_is(member(t, "s"), "BUY"));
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
    // These names must lead to the "book", "book.update" and "trade" channels handled above.
    const json::array channels{in.around("book.", ".50"), in.around("trade.")};
    const json::object sub{{"id", 1},
                           {"method", "subscribe"},
                           {"nonce", in.now_ms},
                           {"params", json::object{{"channels", channels}}}};
    // No ping is configured, since the connection is kept alive by answering the server's
    // heartbeats.
    return without_ping(connector_url(Endpoint::CdcPublicStream, "/exchange/v1/market"),
                        {connector_text(sub)});
}

}  // namespace dudovevo::cdc
