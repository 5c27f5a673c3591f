#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <iterator>
#include <string>

namespace dudovevo::upbit {

// The "market" texts starting with "KRW-" of UpBit's market list, in the list's order, one copy at
// a time. Anything that is not such an element (or a list that is not an array) is skipped. The
// range reads the list in place, so the list must outlive it:
//     for (std::string market : krw_markets(list)) ...
class KrwMarkets {
  public:
    class iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;

        iterator() = default;
        std::string operator*() const;
        iterator& operator++();
        iterator operator++(int);
        bool operator==(const iterator& other) const { return pos_ == other.pos_; }

      private:
        friend class KrwMarkets;
        iterator(const boost::json::value* pos, const boost::json::value* end);
        void skip_others();

        const boost::json::value* pos_ = nullptr;
        const boost::json::value* end_ = nullptr;
    };

    explicit KrwMarkets(const boost::json::value& list);

    iterator begin() const { return iterator(first_, last_); }
    iterator end() const { return iterator(last_, last_); }

  private:
    const boost::json::value* first_ = nullptr;
    const boost::json::value* last_ = nullptr;
};

KrwMarkets krw_markets(const boost::json::value& list);

}  // namespace dudovevo::upbit
