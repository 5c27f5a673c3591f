#include "feeds/generic_stream_reader.hpp"

#include <simdjson.h>

#include <boost/json/parse.hpp>
#include <cstring>

#include "market/stream_value.hpp"
#include "venues/dispatch/market_message.hpp"

namespace dudovevo {

namespace {

// Boost.JSON refuses more than 32 levels; close to it, let Boost.JSON decide.
constexpr int kDeepest = 30;
// Boost.JSON turns mantissa and exponent into a double with one product or quotient by a power of ten:
// exact, and so the same as simdjson's correctly rounded reading, while both fit a double exactly.
constexpr int kExactDigits = 15;
constexpr int kExactPower = 22;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The second hex digit of \uD800 to \uDFFF.
bool surrogate_digit(char c) {
    return (c >= '8' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The number at `text[i]`; false when Boost.JSON might round it otherwise. `i` ends past the number.
bool plain_number(std::string_view text, std::size_t& i) {
    const std::size_t n = text.size();
    if (text[i] == '-') ++i;
    int digits = 0;  // significant digits: leading zeros do not count
    int fraction = 0;
    for (; i < n && is_digit(text[i]); ++i) {
        if (digits > 0 || text[i] != '0') ++digits;
    }
    bool integer = true;
    if (i < n && text[i] == '.') {
        integer = false;
        for (++i; i < n && is_digit(text[i]); ++i) {
            ++fraction;
            if (digits > 0 || text[i] != '0') ++digits;
        }
    }
    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        integer = false;
        ++i;
        bool negative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        int exponent_digits = 0;
        for (; i < n && is_digit(text[i]); ++i) {
            if (++exponent_digits > 4) return false;
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    // Both read an integer of the 64-bit range exactly; simdjson refuses the others.
    if (integer) return true;
    const int power = exponent - fraction;
    return digits <= kExactDigits && power >= -kExactPower && power <= kExactPower;
}

// The parsed tape holds a double (whose text the scan must see) or nests near Boost.JSON's limit.
struct TapeShape {
    bool has_double = false;
    bool too_deep = false;
};

TapeShape tape_shape(const simdjson::dom::document& doc) {
    constexpr std::uint64_t kPayload = (std::uint64_t{1} << 56) - 1;
    const std::uint64_t* tape = doc.tape.get();
    // The root word holds the index of the closing root word.
    const auto end = static_cast<std::size_t>(tape[0] & kPayload);
    TapeShape out;
    int depth = 0;
    for (std::size_t i = 1; i < end;) {
        switch (static_cast<char>(tape[i] >> 56)) {
            case '[':
            case '{':
                if (++depth > kDeepest) {
                    out.too_deep = true;
                    return out;
                }
                ++i;
                break;
            case ']':
            case '}':
                --depth;
                ++i;
                break;
            case 'd':
                out.has_double = true;
                i += 2;
                break;
            case 'l':
            case 'u': i += 2; break;  // the number fills the next word
            default: ++i; break;
        }
    }
    return out;
}

}  // namespace

bool simdjson_reads_as_boost(std::string_view text) {
    const std::size_t n = text.size();
    int depth = 0;
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] != '\\') continue;
                // An escaped surrogate, paired or not: the two parsers differ on the unpaired ones.
                if (i + 3 < n && text[i + 1] == 'u' && (text[i + 2] == 'd' || text[i + 2] == 'D') &&
                    surrogate_digit(text[i + 3])) {
                    return false;
                }
                ++i;
            }
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > kDeepest) return false;
            ++i;
        } else if (c == ']' || c == '}') {
            --depth;
            ++i;
        } else if (c == '-' || is_digit(c)) {
            if (!plain_number(text, i)) return false;
        } else {
            ++i;
        }
    }
    return true;
}

struct GenericStreamReader::State {
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    simdjson::dom::element root;
    StreamValue message;
    boost::json::value tree;
    bool by_tree = false;
};

GenericStreamReader::GenericStreamReader() : state_(std::make_unique<State>()) {}
GenericStreamReader::~GenericStreamReader() = default;

bool GenericStreamReader::read(std::string_view text) {
    State& s = *state_;
    if (text.size() + simdjson::SIMDJSON_PADDING > s.capacity) {
        s.capacity = text.size() + text.size() / 2 + simdjson::SIMDJSON_PADDING;
        s.buffer = std::make_unique<char[]>(s.capacity);
    }
    std::memcpy(s.buffer.get(), text.data(), text.size());
    std::memset(s.buffer.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    if (s.parser.parse(s.buffer.get(), text.size(), false).get(s.root) == simdjson::SUCCESS) {
        const TapeShape shape = tape_shape(s.parser.doc);
        // Most messages carry neither a number with a fraction nor an escape: no scan for them.
        const bool scan = shape.has_double || std::memchr(text.data(), '\\', text.size()) != nullptr;
        if (!shape.too_deep && (!scan || simdjson_reads_as_boost(text))) {
            s.message = StreamValue(s.root);
            s.by_tree = false;
            return true;
        }
    }
    // Rare: whatever simdjson refuses or might read otherwise.
    boost::system::error_code ec;
    s.tree = boost::json::parse(text, ec);
    s.by_tree = true;
    if (ec) s.tree = nullptr;
    return !ec;
}

std::optional<std::string> GenericStreamReader::apply(VenueId venue, BookState& book) const {
    if (state_->by_tree) return parse_market_message(venue, state_->tree, book);
    return parse_market_message(venue, state_->message, book);
}

std::optional<std::string> GenericStreamReader::apply(VenueId venue, BookState& book,
                                                      std::int64_t now) const {
    if (state_->by_tree) return parse_market_message(venue, state_->tree, book, now);
    return parse_market_message(venue, state_->message, book, now);
}

bool GenericStreamReader::read_by_tree() const { return state_->by_tree; }

}  // namespace dudovevo
