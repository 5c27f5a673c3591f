#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "market/book_state.hpp"

namespace dudovevo::vornex {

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

// One message of the quote stream, with the results of the JSON tree and apply_message: a ping is
// not applied but answered, its pong returned; text that is not JSON is dropped. The usual depth,
// trade and mark-price messages are read in one pass; one of an unexpected shape through the tree.
std::optional<std::string> apply_vornex_text(StreamReader& reader, std::string_view text, BookState& book,
                                             std::int64_t now);

// The same on a shared book: the frame is read before its mutex is taken.
std::optional<std::string> apply_vornex_text(StreamReader& reader, std::string_view text, SharedBook& book,
                                             std::int64_t now);

}  // namespace dudovevo::vornex
