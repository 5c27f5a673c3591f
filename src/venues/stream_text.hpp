#pragma once

#include <simdjson.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "market/book_state.hpp"

namespace dudovevo::stream_text {

// The one-pass readers of stream messages take only the shapes the venues send. Whatever they cannot
// vouch for (a duplicate member they read, a number the JSON tree would read differently, a raw
// control character, nesting past a few levels, any simdjson error) makes them return false, and the
// caller reads the message through the JSON tree instead, which decides exactly as before.

namespace od = simdjson::ondemand;

// What a reader keeps between its messages so that reading one allocates nothing once warm: the
// on-demand parser, the padded copy of the frame, the level lists.
struct ReaderState {
    od::parser parser;
    std::string padded;
    std::vector<BookLevel> bids;
    std::vector<BookLevel> asks;
};

// Copies the frame in front of the padding the parser reads past its end, and starts the document.
bool start(ReaderState& s, std::string_view text, od::document& doc);
// Past the last value there is nothing but white space.
bool at_end(od::document& doc);

// Sets `flag` in `seen`; false when it was already set (a duplicate member).
bool first_time(unsigned& seen, unsigned flag);

// A member name, unescaped.
bool read_key(od::field& field, std::string_view& out);
// A JSON string, unescaped.
bool read_text(od::value value, std::string_view& out);
// A string, number, boolean or null, read only to check it; strings through `read_string`.
using TextReader = bool (*)(od::value, std::string_view&);
bool skip_scalar(od::value value, TextReader read_string);
bool skip_scalar(od::value value);
// Any value, read only to check it.
bool skip_value(od::value value);

// What json_i64 makes of a value: an integer that fits 64 bits, or nothing for any other value.
bool read_i64(od::value value, std::optional<std::int64_t>& out);
// A string's text, or the empty view for any other value (which reads as no number).
bool read_optional_text(od::value value, std::string_view& out);
// True only for the JSON value `true`.
bool read_is_true(od::value value, bool& out);

// What read_level_pairs makes of a value: the [price, size, ...] entries whose first two members are
// numeric texts; anything else is skipped, as it is there.
bool read_pairs(od::value value, std::vector<BookLevel>& out);

// Hands each member of an object (a value or the document) to `member(key, value)`, which reads it;
// false as soon as one is not read.
template <class Source, class Member>
bool read_members(Source& source, Member&& member) {
    od::object object;
    if (source.get_object().get(object) != simdjson::SUCCESS) return false;
    for (auto entry : object) {
        od::field field;
        std::string_view key;
        if (std::move(entry).get(field) != simdjson::SUCCESS || !read_key(field, key)) return false;
        if (!member(key, field.value())) return false;
    }
    return true;
}

// Hands each element of an array to `element(value)`; false as soon as one is not read.
template <class Element>
bool read_elements(od::value value, Element&& element) {
    od::array list;
    if (value.get_array().get(list) != simdjson::SUCCESS) return false;
    for (auto entry : list) {
        od::value item;
        if (entry.get(item) != simdjson::SUCCESS || !element(item)) return false;
    }
    return true;
}

// The readers read a message outside the book and hand only the book's own changes to one of these.
inline auto on_book(BookState& book) {
    return [&book](auto&& change) { return change(book); };
}
// On a shared book the change runs under its mutex, so the window's copy never waits for the parse.
inline auto on_shared_book(SharedBook& book) {
    return [&book](auto&& change) {
        const std::lock_guard lock(book.mutex);
        return change(book.state);
    };
}

}  // namespace dudovevo::stream_text
