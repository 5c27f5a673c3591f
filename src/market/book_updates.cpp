#include "market/book_updates.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "core/json.hpp"
#include "market/message_reading.hpp"
#include "market/number_text.hpp"

namespace dudovevo {

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kClusterSpanMs = 43'200'000;

// A book never holds a negative or not-a-number size: such a level would show as a bogus row.
bool storable_size(double size) { return size > 0.0; }

// The first of `keys` whose member is there and not null.
template <class V>
std::optional<V> first_present(const V& obj, std::initializer_list<std::string_view> keys) {
    for (const auto key : keys) {
        const auto found = find_member(obj, key);
        if (found && !is_null(*found)) return V(*found);
    }
    return std::nullopt;
}

const boost::json::value* first_present(const boost::json::value& obj,
                                        std::initializer_list<std::string_view> keys) {
    for (const auto key : keys) {
        const auto* found = find_member(obj, key);
        if (found != nullptr && !found->is_null()) return found;
    }
    return nullptr;
}

// A level's price and size as json_number reads them.
std::optional<BookLevel> level_from(const boost::json::value& price, const boost::json::value& size) {
    return level_of(json_number(price), json_number(size));
}

// The same; a price text goes to its key without the double in between.
std::optional<BookLevel> level_from(const StreamValue& price, const StreamValue& size) {
    if (const auto text = string_of(price)) {
        const auto key = positive_price_key_text(*text);
        if (!key) return std::nullopt;
        return BookLevel{*key, json_number(size)};
    }
    return level_of(json_number(price), json_number(size));
}

template <class V>
std::optional<BookLevel> parse_level_of(const V& entry) {
    if (is_array(entry)) {
        if (array_size(entry) < 2) return std::nullopt;
        return level_from(element(entry, 0), element(entry, 1));
    }
    if (is_object(entry)) {
        const auto p = first_present(entry, {"p", "px", "price"});
        if (!p) return std::nullopt;
        const auto s = first_present(entry, {"s", "sz", "size", "v", "q", "qty", "quantity", "amount"});
        if (!s) return std::nullopt;
        return level_from(*p, *s);
    }
    return std::nullopt;
}

template <class V>
void read_level_list_of(const V& v, std::vector<BookLevel>& out) {
    out.clear();
    out.reserve(array_size(v));
    for (const auto& entry : items(v)) {
        if (auto level = parse_level(entry)) out.push_back(*level);
    }
}

template <class V>
void apply_book_levels_of(BookState& book, const V& bids, const V& asks, bool snapshot) {
    std::vector<BookLevel>& bid_levels = book.scratch.bids;
    std::vector<BookLevel>& ask_levels = book.scratch.asks;
    if (snapshot) {
        read_level_list_of(bids, bid_levels);
        replace_book_side(book.bids, bid_levels);
        read_level_list_of(asks, ask_levels);
        replace_book_side(book.asks, ask_levels);
    } else {
        // A list that is no array changes nothing, an empty one neither.
        if (is_array(bids)) {
            read_level_list_of(bids, bid_levels);
            update_book_side(book.bids, bid_levels);
        }
        if (is_array(asks)) {
            read_level_list_of(asks, ask_levels);
            update_book_side(book.asks, ask_levels);
        }
    }
}

template <class V>
void apply_bitfinex_level_of(BookState& book, const V& entry) {
    const double price = json_number(element(entry, 0));
    const double count = json_number(element(entry, 1));
    const double amount = json_number(element(entry, 2));
    const std::int64_t key = price_key(price);
    if (count == 0.0) {
        book.bids.erase(key);
        book.asks.erase(key);
    } else if (amount > 0.0) {
        book.bids.set(key, amount);
    } else if (!std::isnan(amount)) {
        // An amount of 0 with a live count still marks an (empty) ask, as the venue means it.
        book.asks.set(key, std::fabs(amount));
    }
}

std::int64_t minute_of(std::int64_t time_ms) {
    std::int64_t q = time_ms / kMinuteMs;
    if (time_ms % kMinuteMs < 0) --q;
    // The floor of the very lowest times has no multiple of a minute inside the 64-bit range.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min() / kMinuteMs;
    return std::max(q, lowest) * kMinuteMs;
}

}  // namespace

std::vector<BookLevel> sorted_last_wins(std::vector<BookLevel> levels) {
    sort_last_wins(levels);
    return levels;
}

void sort_last_wins(std::vector<BookLevel>& levels) {
    constexpr std::size_t kShortList = 32;
    const auto not_falling = [](const BookLevel& a, const BookLevel& b) { return a.key <= b.key; };
    if (std::adjacent_find(levels.begin(), levels.end(), not_falling) == levels.end()) {
        // Bids come highest first: with no key repeated, the reverse is what a stable sort gives.
        std::reverse(levels.begin(), levels.end());
        return;
    }
    // Asks come lowest first, and stable_sort would take a buffer for nothing.
    const auto not_rising = [](const BookLevel& a, const BookLevel& b) { return a.key >= b.key; };
    if (std::adjacent_find(levels.begin(), levels.end(), not_rising) == levels.end()) return;
    if (levels.size() <= kShortList) {
        // Insertion sort is stable like stable_sort, and needs no buffer.
        for (std::size_t i = 1; i < levels.size(); ++i) {
            const BookLevel level = levels[i];
            std::size_t j = i;
            for (; j > 0 && level.key < levels[j - 1].key; --j) levels[j] = levels[j - 1];
            levels[j] = level;
        }
    } else {
        std::stable_sort(levels.begin(), levels.end(),
                         [](const BookLevel& a, const BookLevel& b) { return a.key < b.key; });
    }
    // Within a run of equal keys the last one in list order wins.
    std::size_t out = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i + 1 < levels.size() && levels[i + 1].key == levels[i].key) continue;
        levels[out++] = levels[i];
    }
    levels.resize(out);
}

std::vector<BookLevel> read_level_pairs(const boost::json::value& v) {
    std::vector<BookLevel> out;
    const auto* arr = v.if_array();
    if (arr == nullptr) return out;
    out.reserve(arr->size());
    for (const auto& entry : *arr) {
        const auto* pair = entry.if_array();
        if (pair == nullptr || pair->size() < 2) continue;
        const auto price = decimal_text((*pair)[0]);
        if (!price) continue;
        const auto size = decimal_text((*pair)[1]);
        if (!size) continue;
        out.push_back({price_key(*price), *size});
    }
    return out;
}

std::optional<BookLevel> level_of(double price, double size) {
    if (!(price > 0.0)) return std::nullopt;
    return BookLevel{price_key(price), size};
}

std::optional<BookLevel> parse_level(const boost::json::value& entry) { return parse_level_of(entry); }
std::optional<BookLevel> parse_level(const StreamValue& entry) { return parse_level_of(entry); }

std::vector<BookLevel> read_level_list(const boost::json::value& v) {
    std::vector<BookLevel> out;
    read_level_list_of(v, out);
    return out;
}

std::vector<BookLevel> read_level_list(const StreamValue& v) {
    std::vector<BookLevel> out;
    read_level_list_of(v, out);
    return out;
}

void replace_book_side(BookSide& side, std::vector<BookLevel>& levels) {
    std::erase_if(levels, [](const BookLevel& l) { return !storable_size(l.size); });
    sort_last_wins(levels);
    side.exchange_sorted(levels);
}

void update_book_side(BookSide& side, std::vector<BookLevel>& levels) {
    // A negative size is no quantity: such a level changes nothing.
    std::erase_if(levels, [](const BookLevel& l) { return !(l.size == 0.0 || storable_size(l.size)); });
    // Applied level by level, only the last change of each key counts.
    sort_last_wins(levels);
    side.apply_sorted(levels);
}

void apply_book_levels(BookState& book, const boost::json::value& bids, const boost::json::value& asks,
                       bool snapshot) {
    apply_book_levels_of(book, bids, asks, snapshot);
}

void apply_book_levels(BookState& book, const StreamValue& bids, const StreamValue& asks, bool snapshot) {
    apply_book_levels_of(book, bids, asks, snapshot);
}

void apply_bitfinex_level(BookState& book, const boost::json::value& entry) {
    apply_bitfinex_level_of(book, entry);
}

void apply_bitfinex_level(BookState& book, const StreamValue& entry) { apply_bitfinex_level_of(book, entry); }

void record_trade(BookState& book, std::int64_t time_ms, double price, double size, bool is_buy) {
    // A print without a real price or size would only draw garbage in the tape and the clusters.
    if (!(price > 0.0 && std::isfinite(price) && size > 0.0 && std::isfinite(size))) return;
    book.trades.push_back({time_ms, price, size, static_cast<std::uint8_t>(is_buy ? 1 : 0)});
    book.last_trade = std::pair{price, size};
    const std::int64_t minute = minute_of(time_ms);
    book.clusters.add(minute, price_key(price), size, is_buy);
    // The cutoff follows the trade's own time; the minute just written is never before it.
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    const std::int64_t cutoff = time_ms < lowest + kClusterSpanMs ? lowest : time_ms - kClusterSpanMs;
    book.clusters.prune_before(cutoff);
}

}  // namespace dudovevo
