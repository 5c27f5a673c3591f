/*
 * Reads a stream message in one forward pass with simdjson's on-demand parser. start() parses a
 * padded copy of the text, the read and skip functions then consume the values in document order,
 * and at_end() checks that nothing follows. A false result means the message cannot be settled
 * here, while true with an empty output means the value was readable but of another kind. Views
 * handed out point into buffers held by the ReaderState, so they must not be used after its next
 * start().
 */
#include "venues/stream_text.hpp"

#include <cstring>
#include <utility>

#include "market/number_text.hpp"

namespace dudovevo::stream_text {

namespace {

// The JSON tree refuses nesting past 32 levels; the readers stop well before that.
constexpr int kSkipDepth = 8;

// The JSON reader refuses raw control characters inside a string; leave such texts to it.
bool plain_text(std::string_view text) {
    // The cast matters where char is signed: bytes of 0x80 and up in UTF-8 text would otherwise be
    // negative and count as control characters. The callers check text after unescaping, so an
    // escaped line feed is refused as well.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

// Walks into containers instead of jumping over them, because the on-demand parser does not check
// the content of values it passes by. `depth` is the number of container levels still allowed:
// starting at 8, eight nested arrays pass and a ninth fails, while a scalar still passes at depth
// 0.
bool skip_nested(od::value value, int depth) {
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
        case od::json_type::object: {
            if (depth == 0) return false;
            od::object object;
            if (value.get_object().get(object) != simdjson::SUCCESS) return false;
            for (auto entry : object) {
                od::field field;
                std::string_view key;
                if (std::move(entry).get(field) != simdjson::SUCCESS || !read_key(field, key) ||
                    !skip_nested(field.value(), depth - 1)) {
                    return false;
                }
            }
            return true;
        }
        case od::json_type::array: {
            if (depth == 0) return false;
            od::array array;
            if (value.get_array().get(array) != simdjson::SUCCESS) return false;
            for (auto entry : array) {
                od::value element;
                if (entry.get(element) != simdjson::SUCCESS || !skip_nested(element, depth - 1)) return false;
            }
            return true;
        }
        case od::json_type::string:
        case od::json_type::number:
        case od::json_type::boolean:
        case od::json_type::null: return skip_scalar(value);
    }
    return false;
}

// How a number token reads: "digits" or "-digits" without a leading zero (the integers both readers
// take alike), with a fraction or an exponent, or malformed. The token runs to the next token, so it
// may end in white space.
enum class NumberForm { kInteger, kFraction, kExponent, kOther };

// For example, "12 " and "-0" are integers, "1.5" is a fraction, "1.5e3" is an exponent since that
// test returns first, and "007" and "-" are malformed. The leading zero test comes after the
// fraction test, so "01.5" counts as a fraction and its check is left to simdjson's number parser.
NumberForm number_form(std::string_view token) {
    std::size_t i = token.starts_with('-') ? 1 : 0;
    const std::size_t digits_from = i;
    bool fraction = false;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c >= '0' && c <= '9') continue;
        if (c == '.') {
            fraction = true;
        } else if (c == 'e' || c == 'E') {
            return NumberForm::kExponent;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            break;
        } else {
            return NumberForm::kOther;
        }
    }
    if (fraction) return NumberForm::kFraction;
    const std::size_t digits = i - digits_from;
    if (digits == 0 || (token[digits_from] == '0' && digits > 1)) return NumberForm::kOther;
    return NumberForm::kInteger;
}

}  // namespace

// The document refers to both the parser and the padded copy in `s`, so `s` must outlive it and
// must not be started again while it is being read. Success here does not vouch for the values:
// their errors show up when they are read.
bool start(ReaderState& s, std::string_view text, od::document& doc) {
    const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
    // The buffer grows but never shrinks, so a shorter message reuses it and leaves old bytes
    // behind its text; the view's length keeps those out of the document.
    if (s.padded.size() < needed) s.padded.resize(needed);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(s.padded.data(), text.data(), text.size());
    const simdjson::padded_string_view view(s.padded.data(), text.size(), s.padded.size());
    return s.parser.iterate(view).get(doc) == simdjson::SUCCESS;
}

// Meaningful once the root value has been fully consumed: simdjson then reports OUT_OF_BOUNDS,
// whereas any further token still has a location and gives false.
bool at_end(od::document& doc) { return doc.current_location().error() == simdjson::OUT_OF_BOUNDS; }

// `flag` is meant to be one bit per member: with `seen` 1, flag 2 gives 3 and true, and flag 2
// again gives false.
bool first_time(unsigned& seen, unsigned flag) {
    if ((seen & flag) != 0) return false;
    seen |= flag;
    return true;
}

bool read_key(od::field& field, std::string_view& out) {
    return field.unescaped_key().get(out) == simdjson::SUCCESS && plain_text(out);
}

bool read_text(od::value value, std::string_view& out) {
    return value.get_string().get(out) == simdjson::SUCCESS && plain_text(out);
}

bool skip_scalar(od::value value, TextReader read_string) {
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    switch (type) {
        case od::json_type::string: {
            std::string_view text;
            return read_string(value, text);
        }
        case od::json_type::number: {
            // The JSON reader refuses some exponents simdjson takes (too many digits): numbers with
            // an exponent go to the tree.
            if (number_form(value.raw_json_token()) == NumberForm::kExponent) return false;
            // Parsing the number is what finds a malformed token; its type alone comes from the
            // first character.
            od::number number;
            return value.get_number().get(number) == simdjson::SUCCESS;
        }
        case od::json_type::boolean: {
            bool b = false;
            return value.get_bool().get(b) == simdjson::SUCCESS;
        }
        case od::json_type::null: {
            bool is_null = false;
            return value.is_null().get(is_null) == simdjson::SUCCESS && is_null;
        }
        case od::json_type::array:
        case od::json_type::object: return false;
    }
    return false;
}

bool skip_scalar(od::value value) { return skip_scalar(value, read_text); }

bool skip_value(od::value value) { return skip_nested(value, kSkipDepth); }

// 42 gives 42, while 1.5 and "42" in quotes give true with no number. 1e3, 007 and integers beyond
// 64 bits give false. The early reset keeps a value from an earlier call out of the result.
bool read_i64(od::value value, std::optional<std::int64_t>& out) {
    out.reset();
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type != od::json_type::number) return skip_value(value);
    switch (number_form(value.raw_json_token())) {
        case NumberForm::kInteger: break;
        // A fraction reads as no integer on both sides.
        case NumberForm::kFraction: return skip_scalar(value);
        case NumberForm::kExponent:
        case NumberForm::kOther: return false;
    }
    std::int64_t n = 0;
    // Beyond 64 bits the two readers differ in kind, not in result; let the tree decide.
    if (value.get_int64().get(n) != simdjson::SUCCESS) return false;
    out = n;
    return true;
}

bool read_optional_text(od::value value, std::string_view& out) {
    out = {};
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type != od::json_type::string) return skip_value(value);
    return read_text(value, out);
}

bool read_is_true(od::value value, bool& out) {
    out = false;
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type != od::json_type::boolean) return skip_value(value);
    return value.get_bool().get(out) == simdjson::SUCCESS;
}

// [["100.5","2"],["99"],7,["98","1","x"]] gives two levels, 100.5 and 98, in that order. After a
// false result `out` may hold the levels read so far, so it must not be used then.
bool read_pairs(od::value value, std::vector<BookLevel>& out) {
    out.clear();
    od::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type != od::json_type::array) return skip_value(value);
    od::array list;
    if (value.get_array().get(list) != simdjson::SUCCESS) return false;
    for (auto entry : list) {
        od::value item;
        if (entry.get(item) != simdjson::SUCCESS || item.type().get(type) != simdjson::SUCCESS) return false;
        if (type != od::json_type::array) {
            if (!skip_value(item)) return false;
            continue;
        }
        od::array pair;
        if (item.get_array().get(pair) != simdjson::SUCCESS) return false;
        std::string_view texts[2];
        std::size_t count = 0;
        for (auto element : pair) {
            od::value v;
            if (element.get(v) != simdjson::SUCCESS) return false;
            // Members from the third on are still read, so that a fault in them fails the message
            // too.
            if (count < 2) {
                if (!read_optional_text(v, texts[count])) return false;
            } else if (!skip_value(v)) {
                return false;
            }
            ++count;
        }
        if (count < 2) continue;
        const auto key = read_price_key_text(texts[0]);
        if (!key) continue;
        const auto size = read_decimal_text(texts[1]);
        if (!size) continue;
        out.push_back({*key, *size});
    }
    return true;
}

}  // namespace dudovevo::stream_text
