/*
 * Reads a raw text frame of the public stream with simdjson's on-demand parser and applies it to a
 * book, without building a JSON tree in the usual case. The frame is first gathered into a Message
 * and the reader's reused lists, because "topic" and "type" may come after "data"; after that the
 * topic decides what is changed. If the one-pass read gives up at some point, the same text goes
 * through parse_json and apply_message. Changes to the book go through the with_book callable, so
 * one body serves both the plain and the shared book.
 */
#include "venues/bybit/market_text.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/number_text.hpp"
#include "venues/bybit/market.hpp"
#include "venues/stream_text.hpp"

namespace dudovevo::bybit {

namespace od = simdjson::ondemand;
using stream_text::first_time;

struct StreamReader::State : stream_text::ReaderState {
    // Kept here and not in a local so that its capacity carries over from one message to the next.
    std::vector<TradePrint> trades;
};

StreamReader::StreamReader() : state_(std::make_unique<State>()) {}
// Defined here because std::unique_ptr needs the complete State to delete it, and the header only
// declares that type.
StreamReader::~StreamReader() = default;

namespace {

// Members read, as flags, to tell a duplicate.
enum Seen : unsigned {
    kSeenTopic = 1u << 0,
    kSeenType = 1u << 1,
    kSeenTs = 1u << 2,
    kSeenData = 1u << 3,
    kSeenBids = 1u << 4,
    kSeenAsks = 1u << 5,
    kSeenUpdate = 1u << 6,
    kSeenMark = 1u << 7,
    kSeenTime = 1u << 8,
    kSeenPrice = 1u << 9,
    kSeenSize = 1u << 10,
    kSeenSide = 1u << 11,
};

// The members apply_message looks at, whatever order they come in.
struct Message {
    // A view that owns no characters, so a Message must not be kept beyond the handling of its
    // frame.
    std::string_view topic;
    bool snapshot = false;
    bool restart = false;  // "u" is the integer 1
    std::optional<std::int64_t> ts;
    bool data_is_list = false;
    std::optional<double> mark;
};

// False means the shape was unexpected and makes the caller abandon the whole one-pass read; a
// trade that merely lacks a time returns true and adds nothing.
bool read_trade(od::value value, std::vector<TradePrint>& out) {
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    // An element that is no object has no trade time: read_trade skips it.
    if (type != od::json_type::object) return stream_text::skip_value(value);
    unsigned seen = 0;
    std::optional<std::int64_t> time;
    std::string_view price;
    std::string_view size;
    std::string_view side;
    const bool read = stream_text::read_members(value, [&](std::string_view key, od::value member) {
        // A repeated key makes first_time fail, which sends the frame to the tree reader, so the
        // duplicate is resolved there.
        if (key == "T") return first_time(seen, kSeenTime) && stream_text::read_i64(member, time);
        if (key == "p") return first_time(seen, kSeenPrice) && stream_text::read_optional_text(member, price);
        if (key == "v") return first_time(seen, kSeenSize) && stream_text::read_optional_text(member, size);
        if (key == "S") return first_time(seen, kSeenSide) && stream_text::read_optional_text(member, side);
        return stream_text::skip_value(member);
    });
    if (!read) return false;
    if (time) {
        out.push_back({*time, read_decimal_text(price).value_or(0.0), read_decimal_text(size).value_or(0.0),
                       static_cast<std::uint8_t>(side == "Buy" ? 1 : 0)});
    }
    return true;
}

bool read_data(StreamReader::State& s, od::value value, Message& out) {
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type == od::json_type::array) {
        out.data_is_list = true;
        return stream_text::read_elements(value,
                                          [&](od::value element) { return read_trade(element, s.trades); });
    }
    if (type != od::json_type::object) return stream_text::skip_value(value);
    unsigned seen = 0;
    return stream_text::read_members(value, [&](std::string_view key, od::value member) {
        if (key == "b") return first_time(seen, kSeenBids) && stream_text::read_pairs(member, s.bids);
        if (key == "a") return first_time(seen, kSeenAsks) && stream_text::read_pairs(member, s.asks);
        if (key == "u") {
            std::optional<std::int64_t> update;
            const bool ok = first_time(seen, kSeenUpdate) && stream_text::read_i64(member, update);
            // An update id of 1 sets the flag and 2 does not; without "u" it keeps its default of
            // false.
            out.restart = update && *update == 1;
            return ok;
        }
        if (key == "markPrice") {
            std::string_view mark;
            const bool ok = first_time(seen, kSeenMark) && stream_text::read_optional_text(member, mark);
            out.mark = read_decimal_text(mark);
            return ok;
        }
        return stream_text::skip_value(member);
    });
}

bool read_message(StreamReader::State& s, std::string_view text, Message& out) {
    // The lists may still hold the last frame's entries, or have been moved from by a full book,
    // so they are emptied before anything is read.
    s.bids.clear();
    s.asks.clear();
    s.trades.clear();
    od::document doc;
    if (!stream_text::start(s, text, doc)) return false;
    unsigned seen = 0;
    const bool read = stream_text::read_members(doc, [&](std::string_view key, od::value member) {
        if (key == "topic")
            return first_time(seen, kSeenTopic) && stream_text::read_optional_text(member, out.topic);
        if (key == "type") {
            std::string_view type;
            const bool ok = first_time(seen, kSeenType) && stream_text::read_optional_text(member, type);
            out.snapshot = type == "snapshot";
            return ok;
        }
        if (key == "ts") return first_time(seen, kSeenTs) && stream_text::read_i64(member, out.ts);
        if (key == "data") return first_time(seen, kSeenData) && read_data(s, member, out);
        return stream_text::skip_value(member);
    });
    // Text left over after the message also rejects the frame here, leaving the verdict to
    // parse_json.
    return read && stream_text::at_end(doc);
}

// Reads the message outside the book; only the book's own changes run inside `with_book`.
template <class WithBook>
Result<void> bybit_text(StreamReader& reader, std::string_view text, std::int64_t now, WithBook&& with_book) {
    StreamReader::State& s = reader.state();
    Message message;
    // The book has not been touched yet, so a frame given up half-way can be read again from its
    // start without applying anything twice.
    if (!read_message(s, text, message)) {
        auto value = parse_json(text);
        if (!value) return value.error();
        with_book([&](BookState& book) { apply_message(*value, book, now); });
        return {};
    }
    if (message.topic.starts_with("orderbook.")) {
        // Sorted before with_book runs: assign_sorted and apply_sorted take sorted levels, and a
        // shared book stays unlocked meanwhile.
        sort_last_wins(s.bids);
        sort_last_wins(s.asks);
        // The venue restarts its sequence at 1 when it resends the whole book under the delta type.
        if (message.snapshot || message.restart) {
            with_book([&](BookState& book) {
                book.bids.assign_sorted(std::move(s.bids));
                book.asks.assign_sorted(std::move(s.asks));
            });
        } else {
            with_book([&](BookState& book) {
                book.bids.apply_sorted(s.bids);
                book.asks.apply_sorted(s.asks);
            });
        }
    } else if (message.topic.starts_with("publicTrade.")) {
        with_book([&](BookState& book) {
            // Set even when "data" is no list, just as apply_trades does, so both routes leave the
            // same latency.
            if (message.ts) book.latency_ms = latency_between(now, *message.ts);
            if (!message.data_is_list) return;
            for (const TradePrint& t : s.trades)
                record_trade(book, t.time_ms, t.price, t.size, t.is_buy != 0);
        });
    } else if (message.topic.starts_with("tickers.")) {
        // Without a mark price with_book is not called, so a shared book is not locked for
        // nothing.
        if (message.mark) with_book([&](BookState& book) { book.mark_price = *message.mark; });
    }
    return {};
}

}  // namespace

Result<void> apply_bybit_text(StreamReader& reader, std::string_view text, BookState& book,
                              std::int64_t now) {
    return bybit_text(reader, text, now, stream_text::on_book(book));
}

Result<void> apply_bybit_text(StreamReader& reader, std::string_view text, SharedBook& book,
                              std::int64_t now) {
    return bybit_text(reader, text, now, stream_text::on_shared_book(book));
}

}  // namespace dudovevo::bybit
