/*
 * Writes the subscription, ping and pong texts for the Vornex market stream and applies its
 * messages to a BookState. apply_message is the way in for data: it notes the latency, then uses
 * the topic to choose between the depth merge, the mark price and the trades. It does not answer
 * pings; the caller has to pass messages to pong for that. The book carries the state from one
 * message to the next, so messages must be applied in the order they arrive.
 */
#include "venues/vornex/market.hpp"

#include <algorithm>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <charconv>
#include <utility>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"

namespace dudovevo::vornex {

namespace json = boost::json;

namespace {

// A side that is absent or not a list is left as it stands. The pairs go through sorted_last_wins
// first, because apply_sorted expects its changes in order.
void merge_side(BookSide& side, const json::value& list) {
    if (!list.is_array()) return;
    const std::vector<BookLevel> changes = sorted_last_wins(read_level_pairs(list));
    side.apply_sorted(changes);
}

// The pointer refers into the given value, so it is valid only while the message lives.
const json::value* first_of_list(const json::value& v) {
    const auto* list = v.if_array();
    if (list == nullptr || list->empty()) return nullptr;
    return &list->front();
}

void apply_trade_element(const json::value& element, BookState& book) {
    const std::uint64_t seq = trade_sequence(text_of(member(element, "v")));
    // Checked before the other members, as a resent trade needs no more reading.
    if (seq > 0 && seq <= book.last_trade_seq) return;
    const auto price = decimal_text(member(element, "p"));
    const auto size = decimal_text(member(element, "q"));
    const auto time = json_i64(member(element, "t"));
    // An incomplete trade is dropped before apply_trade, so its sequence is not remembered and
    // does not block a complete copy sent later.
    if (!price || !size || !time) return;
    apply_trade(book, seq, *price, *size, *time, is_true(member(element, "m")));
}

// Adds the two flags shared by all topics to the caller's own params. A "limit" can belong beside
// "params" or inside it depending on the topic, so the callers set it themselves.
json::object subscription(std::string_view topic, std::string_view id, const std::string& symbol,
                          json::object params) {
    params["binary"] = true;
    params["reduceSerial"] = true;
    json::object sub;
    sub["event"] = "sub";
    sub["id"] = id;
    sub["params"] = std::move(params);
    sub["symbol"] = symbol;
    sub["topic"] = topic;
    return sub;
}

}  // namespace

// The id patterns differ by topic: for a symbol "ABC" they are "diffMergedDepthABC:real",
// "trade.ABC:real" and "markPrice:real", the last without the symbol.
std::vector<std::string> subscriptions(const std::string& symbol, const std::string& step) {
    json::object depth_params;
    depth_params["newDumpScale"] = step;
    json::object depth = subscription("diffMergedDepth", "diffMergedDepth" + symbol + ":real", symbol,
                                      std::move(depth_params));
    depth["limit"] = 30;

    json::object trade = subscription("trade", "trade." + symbol + ":real", symbol, {});
    trade["limit"] = 50;

    json::object mark_params;
    mark_params["limit"] = 1500;
    const json::object mark = subscription("markPrice", "markPrice:real", symbol, std::move(mark_params));

    return {write_json_sorted(depth), write_json_sorted(trade), write_json_sorted(mark)};
}

std::string ping_text(std::int64_t now) {
    json::object ping;
    ping["ping"] = now;
    return write_json_sorted(ping);
}

std::optional<std::string> pong(const json::value& message) {
    const json::value* ping = json_member(message, "ping");
    if (ping == nullptr) return std::nullopt;
    json::object answer;
    // Echoes the value as it came, whatever its JSON type, so nothing is lost in a conversion.
    answer["pong"] = *ping;
    return write_json_sorted(answer);
}

void merge_depth(BookSide& bids, BookSide& asks, const json::value& element, bool full) {
    // Clearing comes before the check of the element, so a full message with an empty element
    // leaves an empty book. Without the flag the levels are merged into those already held.
    if (full) {
        bids.clear();
        asks.clear();
    }
    const auto* obj = element.if_object();
    if (obj == nullptr || obj->empty()) return;
    merge_side(bids, member(element, "b"));
    merge_side(asks, member(element, "a"));
}

std::uint64_t trade_sequence(std::string_view text) {
    // from_chars does not accept a leading plus, so it is removed here and "+17" gives 17.
    if (text.starts_with('+')) text.remove_prefix(1);
    std::uint64_t out = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Empty text, a minus sign, trailing characters and overflow all give 0, which the callers
    // treat as a trade without a sequence.
    if (text.empty() || ec != std::errc() || ptr != end) return 0;
    return out;
}

void apply_trade(BookState& book, std::uint64_t seq, double price, double size, std::int64_t time,
                 bool is_buy) {
    // The venue resends its last trades on every new subscription.
    if (seq > 0 && seq <= book.last_trade_seq) return;
    record_trade(book, time, price, size, is_buy);
    // Taking the maximum keeps a trade with sequence 0, which is always recorded, from resetting
    // the mark. With the mark at 100, trades 99 and 100 are dropped, while 101 is recorded and
    // raises it.
    book.last_trade_seq = std::max(book.last_trade_seq, seq);
}

void apply_message(const json::value& message, BookState& book, std::int64_t now) {
    const auto* obj = message.if_object();
    if (obj == nullptr) return;
    // Done before the topic is looked at, so a message without usable data still updates the
    // latency.
    if (const auto sent = json_i64(member(message, "sendTime")))
        book.latency_ms = latency_between(now, *sent);

    const std::string_view topic = text_of(member(message, "topic"));
    const json::value& data = member(message, "data");
    const json::value* first = first_of_list(data);
    // Past this point data is known to be a non-empty array, which the trade branch relies on when
    // it calls get_array.
    if (first == nullptr) return;
    if (topic == "diffMergedDepth") {
        // The mere presence of "params" marks a full book; its value is not read.
        const bool full = is_true(member(message, "f")) || obj->contains("params");
        merge_depth(book.bids, book.asks, *first, full);
    } else if (topic == "markPrice") {
        // An unreadable price keeps the previous mark price.
        if (const auto mark = decimal_text(member(*first, "price"))) book.mark_price = *mark;
    } else if (topic == "trade") {
        for (const auto& element : data.get_array()) apply_trade_element(element, book);
    }
}

}  // namespace dudovevo::vornex
