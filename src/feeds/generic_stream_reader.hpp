#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/venue_id.hpp"
#include "market/book_state.hpp"

namespace dudovevo {

// Reads the stream texts of one generic feed with simdjson's DOM parser, whose buffers it keeps from
// message to message. A text that simdjson may read otherwise than Boost.JSON does (numbers its
// conversion would round differently, escaped surrogates, deep nesting) or refuses goes to Boost.JSON,
// so every arm sees what it saw before.
class GenericStreamReader {
  public:
    GenericStreamReader();
    ~GenericStreamReader();
    GenericStreamReader(const GenericStreamReader&) = delete;
    GenericStreamReader& operator=(const GenericStreamReader&) = delete;

    // False when the text is no JSON: venues mix plain-text acknowledgements into their streams.
    bool read(std::string_view text);
    // The message last read, applied to `book` (the caller holds the book's mutex); the text to send
    // back when it is a heartbeat.
    std::optional<std::string> apply(VenueId venue, BookState& book) const;
    std::optional<std::string> apply(VenueId venue, BookState& book, std::int64_t now) const;
    // Whether the last message went to Boost.JSON.
    bool read_by_tree() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// False when simdjson may read a value of `text` otherwise than Boost.JSON does; true says nothing
// about whether the text is JSON.
bool simdjson_reads_as_boost(std::string_view text);

}  // namespace dudovevo
