#include "market/book_state.hpp"

#include <algorithm>
#include <cstring>

#include "market/key_search.hpp"

namespace dudovevo {

namespace {

constexpr std::size_t kMinSlots = 16;

void move_levels(BookLevel* to, const BookLevel* from, std::size_t count) {
    if (count > 0) std::memmove(to, from, count * sizeof(BookLevel));
}

// The place of `key` at or after `from`, every level before it being lower. A diff's changes land
// anywhere in the side, a few dozen levels apart or next to each other: the next blocks of levels are
// looked at first, each block counted without branches, and only a change further away is searched
// for. A search's steps wait on each other's loads; the counts of a block do not.
std::size_t next_index(std::span<const BookLevel> all, std::size_t from, std::int64_t key) {
    constexpr std::size_t kBlock = 8;
    constexpr std::size_t kNearBlocks = 4;
    std::size_t i = from;
    for (std::size_t b = 0; b < kNearBlocks && i + kBlock <= all.size(); ++b, i += kBlock) {
        if (all[i + kBlock - 1].key >= key) {
            std::size_t lower = 0;
            for (std::size_t j = 0; j + 1 < kBlock; ++j) lower += all[i + j].key < key ? 1 : 0;
            return i + lower;
        }
    }
    return i + lower_bound_index(all.subspan(i), key);
}

}  // namespace

BookSide::BookSide(const BookSide& other) : slots_(other.begin(), other.end()), tail_(slots_.size()) {}

BookSide& BookSide::operator=(const BookSide& other) {
    if (this == &other) return *this;
    // A reader copying every frame into the same side reuses its slots and allocates nothing.
    const std::size_t n = other.size();
    if (slots_.size() < n) {
        slots_.assign(other.begin(), other.end());
    } else {
        move_levels(slots_.data(), other.slots_.data() + other.head_, n);
    }
    head_ = 0;
    tail_ = n;
    return *this;
}

BookSide::BookSide(BookSide&& other) noexcept
    : slots_(std::move(other.slots_)),
      head_(std::exchange(other.head_, 0)),
      tail_(std::exchange(other.tail_, 0)),
      edits_(std::move(other.edits_)) {
    other.slots_.clear();
}

BookSide& BookSide::operator=(BookSide&& other) noexcept {
    if (this == &other) return *this;
    slots_ = std::move(other.slots_);
    head_ = std::exchange(other.head_, 0);
    tail_ = std::exchange(other.tail_, 0);
    edits_ = std::move(other.edits_);
    other.slots_.clear();
    return *this;
}

const double* BookSide::find(std::int64_t key) const {
    const auto all = levels();
    const std::size_t i = lower_bound_index(all, key);
    return i < all.size() && all[i].key == key ? &all[i].size : nullptr;
}

void BookSide::clear() {
    // Halfway, so that levels set afterwards find room at either end.
    head_ = slots_.size() / 2;
    tail_ = head_;
}

void BookSide::assign_sorted(std::vector<BookLevel> levels) {
    const std::size_t n = levels.size();
    // The vector's spare capacity becomes free slots after the levels.
    levels.resize(levels.capacity());
    slots_ = std::move(levels);
    head_ = 0;
    tail_ = n;
}

void BookSide::exchange_sorted(std::vector<BookLevel>& levels) {
    const std::size_t n = levels.size();
    levels.resize(levels.capacity());
    slots_.swap(levels);
    levels.clear();
    head_ = 0;
    tail_ = n;
}

void BookSide::make_room(std::size_t front, std::size_t back) {
    if (head_ >= front && slots_.size() - tail_ >= back) return;
    const std::size_t n = size();
    const std::size_t need = n + front + back;
    // Room at both ends after the move, at least a quarter of the levels each: the next move takes that
    // many inserts at one end, so moves cost a few slots per insert.
    std::size_t capacity = slots_.size();
    if (capacity < need + need / 2) capacity = std::max(2 * need, kMinSlots);
    const std::size_t new_head = front + (capacity - need) / 2;
    if (capacity == slots_.size()) {
        move_levels(slots_.data() + new_head, first(), n);
    } else {
        std::vector<BookLevel> grown(capacity);
        move_levels(grown.data() + new_head, first(), n);
        slots_ = std::move(grown);
    }
    head_ = new_head;
    tail_ = new_head + n;
}

void BookSide::set(std::int64_t key, double size) {
    const auto all = levels();
    const std::size_t n = all.size();
    // A side built level by level in ascending order only ever appends.
    const std::size_t i = n == 0 || all[n - 1].key < key ? n : lower_bound_index(all, key);
    if (i < n && all[i].key == key) {
        first()[i].size = size;
        return;
    }
    if (i < n - i) {
        make_room(1, 0);
        move_levels(first() - 1, first(), i);
        --head_;
    } else {
        make_room(0, 1);
        move_levels(first() + i + 1, first() + i, n - i);
        ++tail_;
    }
    first()[i] = {key, size};
}

void BookSide::erase(std::int64_t key) {
    const auto all = levels();
    const std::size_t n = all.size();
    const std::size_t i = lower_bound_index(all, key);
    if (i == n || all[i].key != key) return;
    if (i < n - 1 - i) {
        move_levels(first() + 1, first(), i);
        ++head_;
    } else {
        move_levels(first() + i, first() + i + 1, n - 1 - i);
        --tail_;
    }
}

void BookSide::apply_sorted(std::span<const BookLevel> changes) {
    edits_.clear();
    std::ptrdiff_t growth = 0;
    std::size_t i = 0;
    for (const auto& c : changes) {
        const auto all = levels();
        i = next_index(all, i, c.key);
        const bool present = i < all.size() && all[i].key == c.key;
        if (present && c.size != 0.0) {
            first()[i].size = c.size;
        } else if (present || c.size != 0.0) {
            edits_.push_back({i, !present, c});
            growth += present ? -1 : 1;
        }
    }
    if (edits_.empty()) return;

    // The old levels between two edits form a run that moves by the balance of inserts and removals
    // before it, less `base`, chosen so that the longest run stays where it is: after a diff near the
    // front only the levels before its edits move, after one near the back only those behind them.
    const std::size_t old_size = size();
    const auto run_begin = [&](std::size_t k) {
        return k == 0 ? std::size_t{0} : edits_[k - 1].at + (edits_[k - 1].insert ? 0 : 1);
    };
    const auto run_end = [&](std::size_t k) { return k == edits_.size() ? old_size : edits_[k].at; };
    std::ptrdiff_t base = 0;
    {
        std::size_t longest = 0;
        std::ptrdiff_t balance = 0;
        for (std::size_t k = 0; k <= edits_.size(); ++k) {
            const std::size_t length = run_end(k) - run_begin(k);
            if (length > longest) {
                longest = length;
                base = balance;
            }
            if (k < edits_.size()) balance += edits_[k].insert ? 1 : -1;
        }
    }
    make_room(static_cast<std::size_t>(std::max<std::ptrdiff_t>(base, 0)),
              static_cast<std::size_t>(std::max<std::ptrdiff_t>(growth - base, 0)));

    // Runs moving left go first, lowest first, then runs moving right, highest first: each lands only
    // on slots already vacated or free, so every level moves at most once.
    BookLevel* const data = first();
    const auto move_run = [&](std::size_t k, std::ptrdiff_t shift) {
        const std::size_t begin = run_begin(k);
        move_levels(data + static_cast<std::ptrdiff_t>(begin) + shift, data + begin, run_end(k) - begin);
    };
    std::ptrdiff_t shift = -base;
    for (std::size_t k = 0; k <= edits_.size(); ++k) {
        if (shift < 0) move_run(k, shift);
        if (k < edits_.size()) shift += edits_[k].insert ? 1 : -1;
    }
    for (std::size_t k = edits_.size() + 1; k-- > 0;) {
        if (shift > 0) move_run(k, shift);
        if (k > 0) shift -= edits_[k - 1].insert ? 1 : -1;
    }
    shift = -base;
    for (const auto& e : edits_) {
        if (e.insert) data[static_cast<std::ptrdiff_t>(e.at) + shift] = e.level;
        shift += e.insert ? 1 : -1;
    }
    head_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(head_) - base);
    tail_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(tail_) + growth - base);
}

void TradeRing::push_back(const TradePrint& t) {
    if (slots_.size() < capacity) {
        // Still growing: the slots hold the trades in order from index 0.
        slots_.push_back(t);
        count_ = slots_.size();
        return;
    }
    slots_[head_] = t;
    head_ = (head_ + 1) % capacity;
}

void TradeRing::clear() {
    slots_.clear();
    head_ = 0;
    count_ = 0;
}

const ClusterCell* ClusterMinute::find(std::int64_t key) const {
    const std::size_t i = lower_bound_index(cells, key);
    return i < cells.size() && cells[i].key == key ? &cells[i].cell : nullptr;
}

ClusterMap::ClusterMap(const ClusterMap& other)
    : minutes_(other.minutes_),
      cells_(other.cells_.begin() + static_cast<std::ptrdiff_t>(other.head_), other.cells_.end()) {}

ClusterMap& ClusterMap::operator=(const ClusterMap& other) {
    if (this == &other) return *this;
    // assign() reuses this map's buffers: a reader copying every frame allocates nothing.
    minutes_ = other.minutes_;
    cells_.assign(other.cells_.begin() + static_cast<std::ptrdiff_t>(other.head_), other.cells_.end());
    head_ = 0;
    return *this;
}

ClusterMap::ClusterMap(ClusterMap&& other) noexcept
    : minutes_(std::move(other.minutes_)), cells_(std::move(other.cells_)), head_(other.head_) {
    other.clear();
}

ClusterMap& ClusterMap::operator=(ClusterMap&& other) noexcept {
    if (this == &other) return *this;
    minutes_ = std::move(other.minutes_);
    cells_ = std::move(other.cells_);
    head_ = other.head_;
    other.clear();
    return *this;
}

void ClusterMap::assign_since(const ClusterMap& other, std::int64_t since_ms) {
    if (this == &other) {
        prune_before(since_ms);
        return;
    }
    const std::size_t first = other.minute_index(since_ms);
    const std::size_t skipped = other.cell_begin(first);
    minutes_.assign(other.minutes_.begin() + static_cast<std::ptrdiff_t>(first), other.minutes_.end());
    for (auto& m : minutes_) m.first -= skipped;
    cells_.assign(other.cells_.begin() + static_cast<std::ptrdiff_t>(other.head_ + skipped),
                  other.cells_.end());
    head_ = 0;
}

void ClusterMap::clear() {
    minutes_.clear();
    cells_.clear();
    head_ = 0;
}

std::size_t ClusterMap::minute_index(std::int64_t minute_ms) const {
    const auto it = std::lower_bound(minutes_.begin(), minutes_.end(), minute_ms,
                                     [](const MinuteStart& m, std::int64_t t) { return m.minute_ms < t; });
    return static_cast<std::size_t>(it - minutes_.begin());
}

ClusterMinute ClusterMap::minute_at(std::size_t i) const {
    const std::size_t begin = cell_begin(i);
    return {minutes_[i].minute_ms, std::span(cells_).subspan(head_ + begin, cell_begin(i + 1) - begin)};
}

std::optional<ClusterMinute> ClusterMap::find(std::int64_t minute_ms) const {
    const std::size_t i = minute_index(minute_ms);
    if (i == minutes_.size() || minutes_[i].minute_ms != minute_ms) return std::nullopt;
    return minute_at(i);
}

void ClusterMap::add(std::int64_t minute_ms, std::int64_t key, double size, bool is_buy) {
    // Trades come in time order nearly always, so the minute is the last one or a new last one, and
    // a new cell goes in among the last cells of the vector.
    std::size_t m = minutes_.size();
    if (minutes_.empty() || minutes_.back().minute_ms < minute_ms) {
        minutes_.push_back({minute_ms, live_cells()});
    } else {
        m = minute_index(minute_ms);
        if (minutes_[m].minute_ms != minute_ms) {
            minutes_.insert(minutes_.begin() + static_cast<std::ptrdiff_t>(m),
                            {minute_ms, minutes_[m].first});
        }
    }
    const std::size_t begin = head_ + cell_begin(m);
    const std::size_t end = head_ + cell_begin(m + 1);
    const std::size_t c =
        begin + lower_bound_index(std::span<const ClusterEntry>(cells_).subspan(begin, end - begin), key);
    if (c == end || cells_[c].key != key) {
        cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(c), {key, {}});
        for (std::size_t later = m + 1; later < minutes_.size(); ++later) ++minutes_[later].first;
    }
    (is_buy ? cells_[c].cell.buy : cells_[c].cell.sell) += size;
}

void ClusterMap::prune_before(std::int64_t cutoff_ms) {
    // Called on every trade; a new minute to drop comes only once a minute.
    if (minutes_.empty() || minutes_.front().minute_ms >= cutoff_ms) return;
    const std::size_t keep = minute_index(cutoff_ms);
    const std::size_t dropped = cell_begin(keep);
    minutes_.erase(minutes_.begin(), minutes_.begin() + static_cast<std::ptrdiff_t>(keep));
    for (auto& m : minutes_) m.first -= dropped;
    head_ += dropped;
    // Moving the live cells down costs as much as copying them, so it waits until the dead prefix is
    // a quarter of them: that spreads to a few moves per dropped cell and bounds the wasted space.
    if (head_ >= live_cells() / 4) {
        cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

}  // namespace dudovevo
