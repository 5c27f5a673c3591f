#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace dudovevo {

// Prices meet as integer keys (price × 1e8, rounded) so that equal prices compare equal exactly.
std::int64_t price_key(double price);

struct BookLevel {
    std::int64_t key = 0;
    double size = 0.0;
};

// One side of a book, ascending by key, at most one level per key. The levels sit contiguously with
// free slots on both sides, and a change moves the levels between it and the nearer end: the best
// price lies at one end or the other (bids end high, asks start low), so a diff near it moves a few
// levels whatever the depth behind them.
class BookSide {
  public:
    using const_iterator = std::vector<BookLevel>::const_iterator;

    BookSide() = default;
    // A copy holds only the levels, without the free slots.
    BookSide(const BookSide& other);
    BookSide& operator=(const BookSide& other);
    // A moved-from side is left empty and ready for use.
    BookSide(BookSide&& other) noexcept;
    BookSide& operator=(BookSide&& other) noexcept;

    const_iterator begin() const { return slots_.cbegin() + static_cast<std::ptrdiff_t>(head_); }
    const_iterator end() const { return slots_.cbegin() + static_cast<std::ptrdiff_t>(tail_); }
    std::size_t size() const { return tail_ - head_; }
    bool empty() const { return tail_ == head_; }

    // The size at `key`, or nullptr when the side has no level there.
    const double* find(std::int64_t key) const;
    void set(std::int64_t key, double size);
    void erase(std::int64_t key);
    void clear();
    // `levels` must already be ascending by key without duplicates.
    void assign_sorted(std::vector<BookLevel> levels);
    // The same, the side's old storage handed back in `levels`, emptied: a snapshot after a snapshot
    // allocates nothing.
    void exchange_sorted(std::vector<BookLevel>& levels);
    // Applies `changes`, ascending by key and one per key: a size of 0 removes the key, any other sets
    // it. The same result as set/erase one by one, but every level moves at most once.
    void apply_sorted(std::span<const BookLevel> changes);

  private:
    // An insert before old position `at`, or the removal of the level at `at`.
    struct Edit {
        std::size_t at;
        bool insert;
        BookLevel level;
    };

    std::span<const BookLevel> levels() const { return {slots_.data() + head_, size()}; }
    BookLevel* first() { return slots_.data() + head_; }
    // Makes at least `front` free slots before the levels and `back` after them.
    void make_room(std::size_t front, std::size_t back);

    std::vector<BookLevel> slots_;  // the levels are [head_, tail_), the rest free
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
    std::vector<Edit> edits_;  // apply_sorted's scratch, kept so a diff allocates nothing
};

struct TradePrint {
    std::int64_t time_ms = 0;
    double price = 0.0;
    double size = 0.0;
    std::uint8_t is_buy = 0;
};

// The last trades in arrival order, oldest first, bounded so a column open for days stays small.
class TradeRing {
  public:
    static constexpr std::size_t capacity = 8000;

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // 0 is the oldest trade kept.
    const TradePrint& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    const TradePrint& back() const { return (*this)[count_ - 1]; }
    void push_back(const TradePrint& t);
    void clear();

  private:
    std::vector<TradePrint> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

struct ClusterCell {
    double buy = 0.0;
    double sell = 0.0;
};

struct ClusterEntry {
    std::int64_t key = 0;
    ClusterCell cell;
};

// The cells of one minute, ascending by price key: a view into its ClusterMap, valid until the map
// next changes.
struct ClusterMinute {
    std::int64_t minute_ms = 0;
    std::span<const ClusterEntry> cells;

    const ClusterCell* find(std::int64_t key) const;
};

// Per-minute volume by price, ascending by minute; the oldest minutes are pruned as trades arrive.
// All minutes' cells share one vector, ordered by minute then key, so that a copy of the map costs two
// allocations rather than one per minute. The pruned cells stay in front of the live ones until they
// are worth moving, and a copy takes only the live ones.
class ClusterMap {
    struct MinuteStart {
        std::int64_t minute_ms;
        std::size_t first;  // counted from the first live cell
    };

  public:
    // Yields each minute as a ClusterMinute made on the fly.
    class const_iterator {
      public:
        using iterator_concept = std::random_access_iterator_tag;
        // `*it` is no reference, but like vector<bool>'s the iterator claims random access so that
        // std::prev and std::distance take the direct path rather than an input iterator's.
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ClusterMinute;
        using difference_type = std::ptrdiff_t;
        using reference = ClusterMinute;
        struct pointer {
            ClusterMinute minute;
            const ClusterMinute* operator->() const { return &minute; }
        };

        const_iterator() = default;
        ClusterMinute operator*() const { return map_->minute_at(i_); }
        pointer operator->() const { return {**this}; }
        ClusterMinute operator[](difference_type n) const { return *(*this + n); }

        const_iterator& operator++() { return *this += 1; }
        const_iterator operator++(int) { return std::exchange(*this, *this + 1); }
        const_iterator& operator--() { return *this -= 1; }
        const_iterator operator--(int) { return std::exchange(*this, *this - 1); }
        const_iterator& operator+=(difference_type n) {
            i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

      private:
        friend class ClusterMap;
        const_iterator(const ClusterMap* map, std::size_t i) : map_(map), i_(i) {}

        const ClusterMap* map_ = nullptr;
        std::size_t i_ = 0;
    };

    ClusterMap() = default;
    ClusterMap(const ClusterMap& other);
    ClusterMap& operator=(const ClusterMap& other);
    // A moved-from map is left empty and ready for use.
    ClusterMap(ClusterMap&& other) noexcept;
    ClusterMap& operator=(ClusterMap&& other) noexcept;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, minutes_.size()}; }
    std::size_t size() const { return minutes_.size(); }
    bool empty() const { return minutes_.empty(); }
    std::optional<ClusterMinute> find(std::int64_t minute_ms) const;

    // Becomes a copy of the minutes of `other` from `since_ms` on, reusing this map's buffers.
    void assign_since(const ClusterMap& other, std::int64_t since_ms);

    void add(std::int64_t minute_ms, std::int64_t key, double size, bool is_buy);
    // Drops every minute that starts before `cutoff_ms`.
    void prune_before(std::int64_t cutoff_ms);
    void clear();

  private:
    std::size_t live_cells() const { return cells_.size() - head_; }
    // The live cells of minute `i` lie at [cell_begin(i), cell_begin(i + 1)) past `head_`.
    std::size_t cell_begin(std::size_t i) const {
        return i < minutes_.size() ? minutes_[i].first : live_cells();
    }
    std::size_t minute_index(std::int64_t minute_ms) const;
    ClusterMinute minute_at(std::size_t i) const;

    std::vector<MinuteStart> minutes_;
    std::vector<ClusterEntry> cells_;
    std::size_t head_ = 0;  // cells before it belong to pruned minutes
};

// The lists a message's levels are read into before they reach a side, kept from message to message
// so that reading allocates nothing once warm. A copy of a book starts with empty ones.
struct LevelScratch {
    LevelScratch() = default;
    LevelScratch(const LevelScratch&) {}
    LevelScratch& operator=(const LevelScratch&) { return *this; }
    ~LevelScratch() = default;

    std::vector<BookLevel> bids;
    std::vector<BookLevel> asks;
};

// The public market state of one ladder column; `mutex` guards all of it. The feed writes under it,
// the ladder copies the whole state under it once per frame.
struct BookState {
    BookSide bids;
    BookSide asks;
    std::optional<std::pair<double, double>> last_trade;  // price, size
    TradeRing trades;
    ClusterMap clusters;
    std::optional<double> mark_price;
    std::optional<std::int64_t> latency_ms;
    std::uint64_t last_trade_seq = 0;
    bool live = false;
    LevelScratch scratch;
};

// What a column shares with its feed tasks.
struct SharedBook {
    std::mutex mutex;
    BookState state;
};

}  // namespace dudovevo
