#pragma once

#include <cstddef>

namespace simdjson::dom {
class element;
}  // namespace simdjson::dom

// Only the readers' own file includes simdjson.h, which costs seconds in every file that does.

namespace dudovevo {

// One value of a stream message as simdjson's DOM parser left it: a handle into the parser's document,
// valid until the parser reads the next text. It holds the element's bytes.
class StreamValue {
  public:
    StreamValue();
    explicit StreamValue(const simdjson::dom::element& e);
    simdjson::dom::element dom() const;

  private:
    alignas(8) unsigned char bytes_[16];
};

// The elements of a stream array, in order; iterators hold simdjson's array iterators the same way.
class StreamItems {
  public:
    class iterator {
      public:
        StreamValue operator*() const;
        iterator& operator++();
        bool operator==(const iterator& other) const;
        bool operator!=(const iterator& other) const { return !(*this == other); }

      private:
        friend class StreamItems;
        alignas(8) unsigned char bytes_[16];
    };

    // None for anything but an array.
    explicit StreamItems(const StreamValue& v);
    iterator begin() const { return begin_; }
    iterator end() const { return end_; }

  private:
    iterator begin_;
    iterator end_;
};

}  // namespace dudovevo
