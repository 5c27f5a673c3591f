/*
 * Shared building blocks for turning venue replies into instrument rows. Key readers and array
 * walkers pull fields out of the JSON, the step functions derive ticks and sizes from decimal
 * counts or prices, and the text functions reshape symbols. Numbers are saturated before they are
 * narrowed, so an extreme or NaN value still gives a defined result. Missing or wrongly typed
 * parts lead to empty results, so a malformed row need not end the reading of a list.
 */
#include "venues/instrument_reading.hpp"

#include <algorithm>
#include <array>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cmath>
#include <limits>
#include <utility>

#include "core/decimal_format.hpp"
#include "core/json.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

// The largest uint32, which a double holds exactly.
constexpr double kLargestLeverage = 4294967295.0;

// The steps the exchange allows for KRW prices, from the dearest coins down.
struct KrwBand {
    double from;
    double step;
};
// Must stay in descending order, since the lookup takes the first band whose lower bound the price
// reaches.
constexpr std::array kKrwBands = {
    KrwBand{2'000'000, 1000}, KrwBand{1'000'000, 500}, KrwBand{500'000, 100},
    KrwBand{100'000, 50},     KrwBand{10'000, 10},     KrwBand{1'000, 1},
    KrwBand{100, 0.1},        KrwBand{10, 0.01},       KrwBand{1, 0.001},
};
constexpr double kKrwSmallestStep = 0.0001;

}  // namespace

double key_number(const json::value& element, std::string_view key) {
    return json_number(json_member(element, key));
}

std::string key_text(const json::value& element, std::string_view key) {
    const json::value* v = json_member(element, key);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

bool key_flag(const json::value& element, std::string_view key) {
    const json::value* v = json_member(element, key);
    return v && v->is_bool() && v->get_bool();
}

bool key_is(const json::value& element, std::string_view key, std::string_view expected) {
    const json::value* v = json_member(element, key);
    return v && v->is_string() && v->get_string() == expected;
}

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN and values out of range
// are settled first because casting them is undefined.
std::int64_t truncated_count(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kTop = 9223372036854775808.0;  // 2^63, one past the largest int64
    if (value >= kTop) return std::numeric_limits<std::int64_t>::max();
    if (value < -kTop) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

double pow10_of(std::int64_t exponent) {
    // The exponent must fit an int before the cast; beyond the clamp the power is 0 or infinity
    // anyway.
    const auto e = std::clamp<std::int64_t>(exponent, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max());
    return std::pow(10.0, static_cast<int>(e));
}

double pow10_negated(std::int64_t count) {
    // Negating the lowest int64 would overflow, so the largest one takes its place.
    if (count == std::numeric_limits<std::int64_t>::min())
        return pow10_of(std::numeric_limits<std::int64_t>::max());
    return pow10_of(-count);
}

double decimal_step(const json::value& element, std::string_view key) {
    // Reads the field as a count of decimals: 3 gives a step of 0.001, and -2 gives 100.
    return pow10_negated(truncated_count(key_number(element, key)));
}

double five_figure_step(double price) {
    // The negated test also catches NaN, which would pass a plain "price <= 0".
    if (!(price > 0.0)) return 1.0;
    const double e = std::floor(std::log10(price));
    // For a price of 0.05 the logarithm floors to -2, and taking off 4 gives a step of 10^-6. For
    // 23456.7 it floors to 4 and the step is 1.
    const std::int64_t exponent = truncated_count(e);
    // The exponent is at most ±2^63 here; subtracting 4 saturates at the bottom only.
    return pow10_of(exponent == std::numeric_limits<std::int64_t>::min() ? exponent : exponent - 4);
}

double krw_price_step(double price) {
    for (const KrwBand& band : kKrwBands) {
        // Lower bounds are inclusive: 1,000 gets a step of 1, while 999.9 falls to the next band
        // and gets 0.1. Prices under 1, and NaN, which fails each comparison, reach the smallest
        // step.
        if (price >= band.from) return band.step;
    }
    return kKrwSmallestStep;
}

std::uint32_t leverage_limit(double value) {
    // fmax prefers the number over a NaN, so NaN reads as 1 too.
    const double raised = std::fmax(value, 1.0);
    // The clamp keeps the cast in range, and the cast drops the fraction: 12.7 becomes 12, and 0
    // has already been raised to 1.
    return static_cast<std::uint32_t>(std::clamp(raised, 0.0, kLargestLeverage));
}

std::string without_leading(std::string_view text, std::string_view prefix) {
    // Each text starts with the empty prefix, so the loop below would never end. Otherwise repeats
    // are all removed: "ttBTC" without "t" is "BTC".
    if (prefix.empty()) return std::string(text);
    while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
    return std::string(text);
}

std::string without_trailing(std::string_view text, std::string_view suffix) {
    // As with the prefix, an empty suffix would match forever without shortening the text.
    if (suffix.empty()) return std::string(text);
    while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return std::string(text);
}

// When `c` is absent, find returns npos and substr gives the whole text.
std::string up_to_first(std::string_view text, char c) { return std::string(text.substr(0, text.find(c))); }

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern is found at each position without moving on, so it has to be turned away
    // first.
    if (from.empty()) return std::string(text);
    std::string out;
    for (std::size_t pos = 0;;) {
        const std::size_t hit = text.find(from, pos);
        // After the last match `hit` is npos; the length is then larger than what remains, and
        // substr cuts it to the tail.
        out.append(text.substr(pos, hit - pos));
        if (hit == std::string_view::npos) return out;
        out.append(to);
        // The search resumes behind the match and never looks at the inserted text, so replacing
        // "-" with "--" ends: "a-b" becomes "a--b".
        pos = hit + from.size();
    }
}

std::string upper_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Tick and step become decimal texts here, while the minimum quantity and contract size stay
// numbers.
VenueInstrument instrument_row(std::string symbol, std::string base, double tick, double step, double min_qty,
                               double contract_size, std::uint32_t max_leverage) {
    return VenueInstrument{
        .symbol = std::move(symbol),
        .base = std::move(base),
        .tick = format_decimal12(tick),
        .step = format_decimal12(step),
        .min_qty = min_qty,
        .contract_size = contract_size,
        .max_leverage = max_leverage,
    };
}

// Follows the keys one level at a time. An empty `place` means the reply itself must be the array.
// The pointer leads into `reply` and is valid only as long as it.
const json::array* array_at(const json::value& reply, std::initializer_list<std::string_view> place) {
    const json::value* v = &reply;
    for (std::string_view key : place) {
        v = json_member(v, key);
        if (!v) return nullptr;
    }
    return v->is_array() ? &v->get_array() : nullptr;
}

std::vector<VenueInstrument> rows_at(const json::value& reply, std::initializer_list<std::string_view> place,
                                     const ElementReader& read) {
    std::vector<VenueInstrument> rows;
    const json::array* elements = array_at(reply, place);
    if (!elements) return rows;
    for (const json::value& element : *elements) {
        // The reader filters as well as converts: an element for which it returns nothing is left
        // out, and the rest keep their order.
        if (auto row = read(element)) rows.push_back(std::move(*row));
    }
    return rows;
}

// Gives an object's members in name order, whatever order the reply had. Names and values are
// views into `reply`, which must outlive the result.
std::vector<std::pair<std::string_view, const json::value*>> members_by_name(const json::value& reply,
                                                                             std::string_view key) {
    std::vector<std::pair<std::string_view, const json::value*>> out;
    const json::value* holder = json_member(reply, key);
    if (!holder || !holder->is_object()) return out;
    for (const json::key_value_pair& member : holder->get_object()) {
        out.emplace_back(member.key(), &member.value());
    }
    // string_view compares through char_traits, that is as unsigned bytes.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

std::map<std::string, double, std::less<>> bitfinex_price_map(const json::value& tickers) {
    std::map<std::string, double, std::less<>> prices;
    if (!tickers.is_array()) return prices;
    for (const json::value& ticker : tickers.get_array()) {
        if (!ticker.is_array()) continue;
        const json::array& fields = ticker.get_array();
        if (fields.empty() || !fields[0].is_string()) continue;
        // A row too short for the price still gets an entry, with 0. If a symbol occurs twice, the
        // later row overwrites the earlier one.
        prices[std::string(fields[0].get_string())] = fields.size() > 7 ? json_number(fields[7]) : 0.0;
    }
    return prices;
}

double BitfinexPairEntry::info_number(std::size_t k) const {
    // Tests run from left to right, so the array is only touched once it is known to exist and to
    // be long enough; each failure reads as 0.
    if (!info || !info->is_array() || k >= info->get_array().size()) return 0.0;
    return json_number(info->get_array()[k]);
}

std::vector<BitfinexPairEntry> bitfinex_pair_entries(const json::value& conf) {
    std::vector<BitfinexPairEntry> entries;
    // The outer array must be known to have an element before its first one is examined.
    if (!conf.is_array() || conf.get_array().empty() || !conf.get_array()[0].is_array()) return entries;
    for (const json::value& entry : conf.get_array()[0].get_array()) {
        BitfinexPairEntry out;
        if (entry.is_array()) {
            const json::array& fields = entry.get_array();
            if (!fields.empty() && fields[0].is_string()) out.name = std::string(fields[0].get_string());
            // Points into `conf`, so the entries must not outlive it.
            if (fields.size() > 1) out.info = &fields[1];
        }
        // Malformed entries are added too, with an empty name or no info, so positions in the
        // result match those in the reply.
        entries.push_back(std::move(out));
    }
    return entries;
}

}  // namespace dudovevo
