#include "venues/binance/market_text.hpp"

#include <simdjson.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.hpp"
#include "market/book_updates.hpp"
#include "market/message_reading.hpp"
#include "market/number_text.hpp"
#include "venues/stream_text.hpp"

namespace dudovevo {

namespace od = simdjson::ondemand;
using stream_text::first_time;

struct BinanceStreamReader::State : stream_text::ReaderState {};

BinanceStreamReader::BinanceStreamReader() : state_(std::make_unique<State>()) {}
BinanceStreamReader::~BinanceStreamReader() = default;

namespace {

// The fast reader takes only the shape the venue sends. Anything else (a duplicate or unknown
// member of a nested kind, a number that is not a plain unsigned integer, an escape or a control
// character in a text, an entry that is not a pair of texts, any error) sends the message to the JSON tree,
// which decides exactly as before. Nothing is changed until the whole message has been read.
enum class Read { kDone, kTree };

// Members of the event, as flags, to tell a duplicate.
enum Seen : unsigned {
    kSeenE = 1u << 0,
    kSeenFirst = 1u << 1,
    kSeenFinal = 1u << 2,
    kSeenPrevious = 1u << 3,
    kSeenBids = 1u << 4,
    kSeenAsks = 1u << 5,
    kSeenEventTime = 1u << 6,
    kSeenTradeTime = 1u << 7,
    kSeenPrice = 1u << 8,
    kSeenQuantity = 1u << 9,
    kSeenMaker = 1u << 10,
};

// The bytes of a string from just past its opening quote, when they need no unescaping. A backslash
// or a control character sends the message to the JSON tree, which reads such texts as before: the
// venue sends neither.
bool raw_text(const char* start, std::string_view& out) {
    const char* p = start;
    for (;; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') break;
        if (c == '\\' || c < 0x20) return false;
    }
    out = std::string_view(start, static_cast<std::size_t>(p - start));
    return true;
}

bool read_text(od::value value, std::string_view& out) {
    od::raw_json_string raw;
    return value.get_raw_json_string().get(raw) == simdjson::SUCCESS && raw_text(raw.raw(), out);
}

bool read_key(od::field& field, std::string_view& out) { return raw_text(field.key().raw(), out); }

// A member the message does not use: only its validity matters; texts are read raw.
bool skip_scalar(od::value value) { return stream_text::skip_scalar(value, read_text); }

bool json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* skip_space(const char* p, const char* end) {
    while (p != end && json_space(*p)) ++p;
    return p;
}

// At `p`, a quoted text that needs no unescaping; `p` ends past its closing quote.
bool quoted_text(const char*& p, const char* end, std::string_view& out) {
    if (p == end || *p != '"') return false;
    const char* const start = ++p;
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"') {
            out = std::string_view(start, static_cast<std::size_t>(p - start));
            ++p;
            return true;
        }
        if (c == '\\' || c < 0x20) return false;
    }
    return false;
}

// A quoted text of a level pair, with the digits of a plain number read on the way.
struct QuotedNumber {
    std::string_view text;
    bool plain = false;  // "digits" or "digits.digits", at most 19 digits
    std::uint64_t mantissa = 0;
    int decimals = 0;
};

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// As quoted_text, reading the usual plain number once rather than finding its end first.
bool quoted_number(const char*& p, const char* end, QuotedNumber& out) {
    constexpr std::ptrdiff_t kMaxDigits = 19;
    if (p == end || *p != '"') return false;
    const char* const start = p + 1;
    const char* q = start;
    std::uint64_t m = 0;
    for (; q != end && is_digit(*q); ++q) m = m * 10 + static_cast<std::uint64_t>(*q - '0');
    const char* const point = q;
    if (q != end && *q == '.') {
        for (++q; q != end && is_digit(*q); ++q) m = m * 10 + static_cast<std::uint64_t>(*q - '0');
    }
    const std::ptrdiff_t decimals = q == point ? 0 : q - point - 1;
    if (q != end && *q == '"' && point != start && (q == point || decimals > 0) &&
        (point - start) + decimals <= kMaxDigits) {
        out = {std::string_view(start, static_cast<std::size_t>(q - start)), true, m,
               static_cast<int>(decimals)};
        p = q + 1;
        return true;
    }
    out = {};
    return quoted_text(p, end, out.text);
}

// At `p`, `c` after any white space; `p` ends past it.
bool expect(const char*& p, const char* end, char c) {
    p = skip_space(p, end);
    if (p == end || *p != c) return false;
    ++p;
    return true;
}

// [[price, size], ...] with both as texts; an entry whose texts are not numbers is skipped, as
// read_level_pairs skips it. simdjson skips the list whole (its brackets balanced, its bytes valid
// UTF-8), and the list is read here from its text: anything but this one shape goes to the tree.
bool read_pairs(od::value value, std::vector<BookLevel>& out) {
    out.clear();
    od::array list;
    std::string_view raw;
    if (value.get_array().get(list) != simdjson::SUCCESS || list.raw_json().get(raw) != simdjson::SUCCESS) {
        return false;
    }
    const char* p = raw.data();
    const char* const end = p + raw.size();
    if (!expect(p, end, '[')) return false;
    p = skip_space(p, end);
    if (p != end && *p == ']') return skip_space(p + 1, end) == end;
    while (true) {
        QuotedNumber price;
        QuotedNumber size_text;
        if (!expect(p, end, '[')) return false;
        p = skip_space(p, end);
        if (!quoted_number(p, end, price) || !expect(p, end, ',')) return false;
        p = skip_space(p, end);
        if (!quoted_number(p, end, size_text) || !expect(p, end, ']')) return false;
        const auto key = price.plain ? plain_price_key_text(price.mantissa, price.decimals, price.text)
                                     : read_price_key_text(price.text);
        if (key) {
            const auto size = size_text.plain
                                  ? plain_decimal_text(size_text.mantissa, size_text.decimals, size_text.text)
                                  : read_decimal_text(size_text.text);
            if (size) out.push_back({*key, *size});
        }
        p = skip_space(p, end);
        if (p == end) return false;
        if (*p == ']') return skip_space(p + 1, end) == end;
        if (*p != ',') return false;
        ++p;
    }
}

bool read_update_id(od::value value, std::uint64_t& out) {
    return value.get_uint64().get(out) == simdjson::SUCCESS;
}

// Walks {"stream": ..., "data": {...}} and hands each member of "data" to `member`; false sends the
// message to the JSON tree. `has_data` tells whether "data" was an object.
template <class Member>
bool walk_message(BinanceStreamReader::State& s, std::string_view text, bool& has_data, Member&& member) {
    od::document doc;
    if (!stream_text::start(s, text, doc)) return false;
    od::object top;
    if (doc.get_object().get(top) != simdjson::SUCCESS) return false;
    has_data = false;
    for (auto top_field : top) {
        od::field field;
        std::string_view key;
        if (std::move(top_field).get(field) != simdjson::SUCCESS || !read_key(field, key)) {
            return false;
        }
        if (key == "data") {
            if (has_data) return false;
            has_data = true;
            od::object data;
            if (field.value().get_object().get(data) != simdjson::SUCCESS) return false;
            for (auto data_field : data) {
                od::field inner;
                std::string_view name;
                if (std::move(data_field).get(inner) != simdjson::SUCCESS || !read_key(inner, name) ||
                    !member(name, inner.value())) {
                    return false;
                }
            }
        } else if (!skip_scalar(field.value())) {
            return false;
        }
    }
    // Past the last value there must be nothing but white space.
    return doc.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

struct DepthRead {
    bool is_diff = false;
    std::uint64_t first = 0;
    std::uint64_t final_id = 0;
    std::uint64_t previous = 0;
};

bool read_depth(BinanceStreamReader::State& s, std::string_view text, DepthRead& out) {
    unsigned seen = 0;
    bool has_data = false;
    s.bids.clear();
    s.asks.clear();
    const bool read = walk_message(s, text, has_data, [&](std::string_view name, od::value value) {
        if (name.size() == 1) {
            switch (name[0]) {
                case 'e': {
                    std::string_view type;
                    if (!first_time(seen, kSeenE) || !read_text(value, type)) return false;
                    out.is_diff = type == "depthUpdate";
                    return true;
                }
                case 'U': return first_time(seen, kSeenFirst) && read_update_id(value, out.first);
                case 'u': return first_time(seen, kSeenFinal) && read_update_id(value, out.final_id);
                case 'b': return first_time(seen, kSeenBids) && read_pairs(value, s.bids);
                case 'a': return first_time(seen, kSeenAsks) && read_pairs(value, s.asks);
                default: break;
            }
        } else if (name == "pu") {
            return first_time(seen, kSeenPrevious) && read_update_id(value, out.previous);
        }
        return skip_scalar(value);
    });
    return read;
}

// As accept_event on the tree: whether the event continues the chain, or the error to resync with.
Result<bool> accept_read(const DepthRead& event, const BinanceDepthChain& chain, bool is_spot) {
    if (event.final_id < chain.snapshot_id) return false;
    if (!chain.synced) {
        if (event.first > chain.snapshot_id && event.first - chain.snapshot_id > 1) {
            return Error{"depth gap after snapshot, resync"};
        }
        return true;
    }
    const bool continues = is_spot ? event.first != 0 && event.first - 1 == chain.last_final_id
                                   : event.previous == chain.last_final_id;
    if (!continues) return Error{"depth sequence broken, resync"};
    return true;
}

void to_coins(std::vector<BookLevel>& levels, const BinanceFeedConfig& config, std::string_view symbol) {
    if (!config.is_coin_margined) return;
    const double contract_value = binance_contract_value(symbol);
    for (BookLevel& level : levels) {
        level.size = level.key > 0 ? level.size * contract_value * 1e8 / static_cast<double>(level.key) : 0.0;
    }
}

// Reads and checks the message outside the book; only the book's own changes run inside `with_book`.
template <class WithBook>
Result<void> depth_text(BinanceStreamReader& reader, std::string_view text, BinanceDepthChain& chain,
                        const BinanceFeedConfig& config, std::string_view symbol, WithBook&& with_book) {
    BinanceStreamReader::State& s = reader.state();
    DepthRead event;
    if (!read_depth(s, text, event)) {
        auto message = parse_json(text);
        if (!message) return message.error();
        return with_book([&](BookState& book) {
            return apply_binance_depth_message(*message, chain, config, symbol, book);
        });
    }
    if (!event.is_diff) return {};
    const auto accepted = accept_read(event, chain, config.is_spot);
    if (!accepted) return accepted.error();
    if (!*accepted) return {};
    chain.synced = true;
    chain.last_final_id = event.final_id;
    to_coins(s.bids, config, symbol);
    sort_last_wins(s.bids);
    to_coins(s.asks, config, symbol);
    sort_last_wins(s.asks);
    return with_book([&](BookState& book) -> Result<void> {
        book.bids.apply_sorted(s.bids);
        book.asks.apply_sorted(s.asks);
        return {};
    });
}

template <class WithBook>
Result<void> trade_text(BinanceStreamReader& reader, std::string_view text, const BinanceFeedConfig& config,
                        std::string_view symbol, std::int64_t now, WithBook&& with_book) {
    BinanceStreamReader::State& s = reader.state();
    unsigned seen = 0;
    std::string_view type;
    std::optional<std::int64_t> sent;
    std::optional<std::int64_t> time;
    std::string_view price_text;
    std::string_view quantity_text;
    bool maker = false;
    bool has_data = false;
    // The texts are views into the reader's copy of the frame, valid until the next message.
    const auto read_i64 = [](od::value value, std::optional<std::int64_t>& out) {
        od::json_type kind;
        if (value.type().get(kind) != simdjson::SUCCESS) return false;
        if (kind != od::json_type::number) return skip_scalar(value);
        std::int64_t n = 0;
        if (value.get_int64().get(n) != simdjson::SUCCESS) return false;
        out = n;
        return true;
    };
    const auto read_optional_text = [](od::value value, std::string_view& out) {
        od::json_type kind;
        if (value.type().get(kind) != simdjson::SUCCESS) return false;
        if (kind != od::json_type::string) return skip_scalar(value);
        return read_text(value, out);
    };
    const bool read = walk_message(s, text, has_data, [&](std::string_view name, od::value value) {
        if (name == "e") {
            if (!first_time(seen, kSeenE)) return false;
            od::json_type kind;
            if (value.type().get(kind) != simdjson::SUCCESS) return false;
            if (kind != od::json_type::string) return skip_scalar(value);
            return read_text(value, type);
        }
        if (name == "E") return first_time(seen, kSeenEventTime) && read_i64(value, sent);
        if (name == "T") return first_time(seen, kSeenTradeTime) && read_i64(value, time);
        if (name == "p") return first_time(seen, kSeenPrice) && read_optional_text(value, price_text);
        if (name == "q") {
            return first_time(seen, kSeenQuantity) && read_optional_text(value, quantity_text);
        }
        if (name == "m") {
            if (!first_time(seen, kSeenMaker)) return false;
            od::json_type kind;
            if (value.type().get(kind) != simdjson::SUCCESS) return false;
            if (kind != od::json_type::boolean) return skip_scalar(value);
            return value.get_bool().get(maker) == simdjson::SUCCESS;
        }
        return skip_scalar(value);
    });
    if (!read) {
        auto message = parse_json(text);
        if (!message) return message.error();
        return with_book([&](BookState& book) -> Result<void> {
            apply_binance_trade_message(*message, config, symbol, book, now);
            return {};
        });
    }
    // A member that is not a text leaves its view empty, which reads as no number.
    const auto price = read_decimal_text(price_text);
    if (type == "markPriceUpdate") {
        if (!price) return {};
        return with_book([&](BookState& book) -> Result<void> {
            book.mark_price = *price;
            return {};
        });
    }
    if (type != "aggTrade") return {};
    const auto quantity = read_decimal_text(quantity_text);
    return with_book([&](BookState& book) -> Result<void> {
        if (sent) book.latency_ms = latency_between(now, *sent);
        if (!price || !quantity || !time) return {};
        double size = *quantity;
        if (config.is_coin_margined && *price > 0.0) size = size * binance_contract_value(symbol) / *price;
        // "m": the buyer was the maker, so the taker sold.
        record_trade(book, *time, *price, size, !maker);
        return {};
    });
}

}  // namespace

Result<void> apply_binance_depth_text(BinanceStreamReader& reader, std::string_view text,
                                      BinanceDepthChain& chain, const BinanceFeedConfig& config,
                                      std::string_view symbol, BookState& book) {
    return depth_text(reader, text, chain, config, symbol, stream_text::on_book(book));
}

Result<void> apply_binance_depth_text(BinanceStreamReader& reader, std::string_view text,
                                      BinanceDepthChain& chain, const BinanceFeedConfig& config,
                                      std::string_view symbol, SharedBook& book) {
    return depth_text(reader, text, chain, config, symbol, stream_text::on_shared_book(book));
}

Result<void> apply_binance_trade_text(BinanceStreamReader& reader, std::string_view text,
                                      const BinanceFeedConfig& config, std::string_view symbol,
                                      BookState& book, std::int64_t now) {
    return trade_text(reader, text, config, symbol, now, stream_text::on_book(book));
}

Result<void> apply_binance_trade_text(BinanceStreamReader& reader, std::string_view text,
                                      const BinanceFeedConfig& config, std::string_view symbol,
                                      SharedBook& book, std::int64_t now) {
    return trade_text(reader, text, config, symbol, now, stream_text::on_shared_book(book));
}

}  // namespace dudovevo
