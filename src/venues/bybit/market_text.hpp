#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/result.hpp"
#include "market/book_state.hpp"

namespace dudovevo::bybit {

// What one stream keeps between its messages so that reading one allocates nothing once warm: the
// on-demand parser, the padded copy of the frame, the level and trade lists.
class StreamReader {
  public:
    StreamReader();
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    struct State;
    State& state() { return *state_; }

  private:
    std::unique_ptr<State> state_;
};

// parse_json and apply_message on the frame's text, with the same results; text that is not JSON fails
// with the JSON reader's error. The usual book and trade messages are read in one pass straight into
// the book; one of an unexpected shape is read through the JSON tree instead.
Result<void> apply_bybit_text(StreamReader& reader, std::string_view text, BookState& book, std::int64_t now);

// The same on a shared book: the frame is read before its mutex is taken, so the window's copy never
// waits for the parse.
Result<void> apply_bybit_text(StreamReader& reader, std::string_view text, SharedBook& book,
                              std::int64_t now);

}  // namespace dudovevo::bybit
