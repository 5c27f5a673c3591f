/*
 * Reads a quote frame in one on-demand pass into the reader's reusable lists, then makes the
 * book's changes in one short step. A frame the pass refuses, such as a ping or one with a
 * repeated member, is parsed again as a JSON tree and goes through pong and apply_message, so both
 * ways have to give the same results. The book is reached only through the `with_book` callable,
 * which lets one template serve a plain and a shared book. Each message clears and refills the
 * reader's lists, so a reader can serve only one message at a time.
 */
#include "venues/vornex/market_text.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <utility>
#include <vector>

#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/number_text.hpp"
#include "venues/stream_text.hpp"
#include "venues/vornex/market.hpp"

namespace dudovevo::vornex {

namespace od = simdjson::ondemand;
using stream_text::first_time;

namespace {

// A trade with every member it needs; whether it was recorded already is decided on the book.
struct Trade {
    // 0 stands for no sequence, as trade_sequence reports it.
    std::uint64_t seq = 0;
    double price = 0.0;
    double size = 0.0;
    std::int64_t time = 0;
    bool is_buy = false;
};

}  // namespace

struct StreamReader::State : stream_text::ReaderState {
    std::vector<BookLevel> unused;  // the levels of depth elements after the first
    // In message order and from every element of "data", while the levels come from the first one
    // only.
    std::vector<Trade> trades;
};

StreamReader::StreamReader() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete: the unique_ptr needs the full type to delete it.
StreamReader::~StreamReader() = default;

namespace {

// Members read, as flags, to tell a duplicate.
enum Seen : unsigned {
    // The message and each element keep their own `seen` word, so one set of flags serves both
    // levels.
    kSeenTopic = 1u << 0,
    kSeenData = 1u << 1,
    kSeenSendTime = 1u << 2,
    kSeenFull = 1u << 3,
    kSeenBids = 1u << 4,
    kSeenAsks = 1u << 5,
    kSeenMark = 1u << 6,
    kSeenSeq = 1u << 7,
    kSeenPrice = 1u << 8,
    kSeenSize = 1u << 9,
    kSeenTime = 1u << 10,
    kSeenMaker = 1u << 11,
};

// The members apply_message looks at, whatever order they come in.
struct Message {
    // A view that owns nothing, so it must not be used once the reader moves on to another
    // message.
    std::string_view topic;
    std::optional<std::int64_t> send_time;
    bool full = false;
    // Set by the mere presence of "params", whatever its value; a depth message then replaces the
    // book as `full` does.
    bool has_params = false;
    std::size_t elements = 0;  // of "data" when it is a list
    std::optional<double> mark;
};

// False sends the whole message to the tree. Levels and mark price are kept from the `first`
// element only, but those of later ones are still read, so a malformed one there is refused too. A
// trade can come from any element.
bool read_element(StreamReader::State& s, od::value value, bool first, Message& out) {
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    // An element that is no object has no levels and no trade.
    if (type != od::json_type::object) return stream_text::skip_value(value);
    unsigned seen = 0;
    std::string_view seq;
    std::string_view price;
    std::string_view size;
    std::optional<std::int64_t> time;
    bool maker = false;
    // A repeated member ends the read here, because the tree keeps the last of several equal keys
    // and this pass may already have stored the first.
    const bool read = stream_text::read_members(value, [&](std::string_view key, od::value member) {
        if (key == "b")
            return first_time(seen, kSeenBids) && stream_text::read_pairs(member, first ? s.bids : s.unused);
        if (key == "a")
            return first_time(seen, kSeenAsks) && stream_text::read_pairs(member, first ? s.asks : s.unused);
        if (key == "price") {
            std::string_view mark;
            const bool ok = first_time(seen, kSeenMark) && stream_text::read_optional_text(member, mark);
            // Set even when `ok` is false, which does no harm: a failed read means the caller
            // never looks at `out`.
            if (first) out.mark = read_decimal_text(mark);
            return ok;
        }
        if (key == "v") return first_time(seen, kSeenSeq) && stream_text::read_optional_text(member, seq);
        if (key == "p") return first_time(seen, kSeenPrice) && stream_text::read_optional_text(member, price);
        if (key == "q") return first_time(seen, kSeenSize) && stream_text::read_optional_text(member, size);
        if (key == "t") return first_time(seen, kSeenTime) && stream_text::read_i64(member, time);
        if (key == "m") return first_time(seen, kSeenMaker) && stream_text::read_is_true(member, maker);
        return stream_text::skip_value(member);
    });
    if (!read) return false;
    // Converted only after the whole object was read, as the members may come in any order.
    // Without a price, a size and a time there is no trade; without "v" there still is one, with
    // sequence 0.
    const auto p = read_decimal_text(price);
    const auto q = read_decimal_text(size);
    if (p && q && time) s.trades.push_back({trade_sequence(seq), *p, *q, *time, maker});
    return true;
}

// A "data" that is no list is skipped and leaves `elements` at 0, so at most the send time is
// applied.
bool read_data(StreamReader::State& s, od::value value, Message& out) {
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type != od::json_type::array) return stream_text::skip_value(value);
    return stream_text::read_elements(value, [&](od::value element) {
        // The count rises only after the element was read, so 0 marks the first. An element that
        // is no object counts too: in [1, {"b": ...}] the levels belong to the second element and
        // are not kept.
        if (!read_element(s, element, out.elements == 0, out)) return false;
        ++out.elements;
        return true;
    });
}

bool read_message(StreamReader::State& s, std::string_view text, Message& out) {
    // Clearing keeps the capacity, so warm lists need no new memory, and drops what a refused
    // message left half read.
    s.bids.clear();
    s.asks.clear();
    s.trades.clear();
    od::document doc;
    if (!stream_text::start(s, text, doc)) return false;
    unsigned seen = 0;
    const bool read = stream_text::read_members(doc, [&](std::string_view key, od::value member) {
        if (key == "topic")
            return first_time(seen, kSeenTopic) && stream_text::read_optional_text(member, out.topic);
        if (key == "data") return first_time(seen, kSeenData) && read_data(s, member, out);
        if (key == "sendTime")
            return first_time(seen, kSeenSendTime) && stream_text::read_i64(member, out.send_time);
        if (key == "f") return first_time(seen, kSeenFull) && stream_text::read_is_true(member, out.full);
        if (key == "params") {
            // Needs no duplicate check: the flag records presence only, and setting it twice
            // changes nothing.
            out.has_params = true;
            return stream_text::skip_value(member);
        }
        // A ping is answered from the tree, which keeps the value as it was sent.
        if (key == "ping") return false;
        return stream_text::skip_value(member);
    });
    return read && stream_text::at_end(doc);
}

// Reads the message outside the book; only the book's own changes run inside `with_book`.
template <class WithBook>
std::optional<std::string> vornex_text(StreamReader& reader, std::string_view text, std::int64_t now,
                                       WithBook&& with_book) {
    StreamReader::State& s = reader.state();
    Message message;
    if (!read_message(s, text, message)) {
        // The slow way, for pings and unexpected shapes. Text that is no JSON either ends here,
        // with the book untouched.
        boost::system::error_code ec;
        const boost::json::value value = boost::json::parse(text, ec);
        if (ec) return std::nullopt;
        // Has to come before apply_message, which takes only messages that are no ping.
        if (auto answer = pong(value)) return answer;
        with_book([&](BookState& book) { apply_message(value, book, now); });
        return std::nullopt;
    }
    const bool has_first = message.elements > 0;
    const bool depth = has_first && message.topic == "diffMergedDepth";
    const bool mark = has_first && message.topic == "markPrice" && message.mark;
    const bool trades = has_first && message.topic == "trade" && !s.trades.empty();
    // Leaves before `with_book` when there is nothing to change, so a shared book's mutex is not
    // taken for it.
    if (!message.send_time && !depth && !mark && !trades) return std::nullopt;
    if (depth) {
        // Sorted ahead of `with_book` to keep this work outside the mutex; apply_sorted below
        // relies on it.
        sort_last_wins(s.bids);
        sort_last_wins(s.asks);
    }
    with_book([&](BookState& book) {
        // Taken from any message with a send time, even one whose topic changes nothing else.
        if (message.send_time) book.latency_ms = latency_between(now, *message.send_time);
        if (depth) {
            // Emptying and refilling happen in one `with_book` call, so nobody holding the mutex
            // sees the book in between. A full message without levels leaves the book empty.
            if (message.full || message.has_params) {
                book.bids.clear();
                book.asks.clear();
            }
            book.bids.apply_sorted(s.bids);
            book.asks.apply_sorted(s.asks);
        } else if (mark) {
            book.mark_price = *message.mark;
        } else if (trades) {
            // Whether a trade is a repeat depends on what the book has recorded, so this check
            // cannot move out of `with_book`.
            for (const Trade& t : s.trades) apply_trade(book, t.seq, t.price, t.size, t.time, t.is_buy);
        }
    });
    return std::nullopt;
}

}  // namespace

std::optional<std::string> apply_vornex_text(StreamReader& reader, std::string_view text, BookState& book,
                                             std::int64_t now) {
    return vornex_text(reader, text, now, stream_text::on_book(book));
}

std::optional<std::string> apply_vornex_text(StreamReader& reader, std::string_view text, SharedBook& book,
                                             std::int64_t now) {
    // vornex_text calls `with_book` at most once per message, whichever way it was read.
    return vornex_text(reader, text, now, stream_text::on_shared_book(book));
}

}  // namespace dudovevo::vornex
