#include "market/book_state.hpp"

#include <algorithm>
#include <cstring>

#include "market/key_search.hpp"

namespace dudovevo {

namespace {

template <class Vec>
auto lower_bound_key(Vec& v, std::int64_t key) {
    return v.begin() +
           static_cast<std::ptrdiff_t>(lower_bound_index(std::span<const typename Vec::value_type>(v), key));
}

}  // namespace

const double* BookSide::find(std::int64_t key) const {
    const auto it = lower_bound_key(levels_, key);
    return it != levels_.end() && it->key == key ? &it->size : nullptr;
}

void BookSide::set(std::int64_t key, double size) {
    // A side built level by level in ascending order only ever appends.
    if (levels_.empty() || levels_.back().key < key) {
        levels_.push_back({key, size});
        return;
    }
    const auto it = lower_bound_key(levels_, key);
    if (it->key == key) {
        it->size = size;
    } else {
        levels_.insert(it, {key, size});
    }
}

void BookSide::erase(std::int64_t key) {
    const auto it = lower_bound_key(levels_, key);
    if (it != levels_.end() && it->key == key) levels_.erase(it);
}

void BookSide::apply_sorted(std::span<const BookLevel> changes) {
    // An insert before old position `at`, or the removal of the level at `at`.
    struct Edit {
        std::size_t at;
        bool insert;
        BookLevel level;
    };
    std::vector<Edit> edits;
    std::ptrdiff_t growth = 0;
    std::size_t i = 0;
    for (const auto& c : changes) {
        i = lower_bound_index_from(std::span<const BookLevel>(levels_), i, c.key);
        const bool present = i < levels_.size() && levels_[i].key == c.key;
        if (present && c.size != 0.0) {
            levels_[i].size = c.size;
        } else if (present || c.size != 0.0) {
            edits.push_back({i, !present, c});
            growth += present ? -1 : 1;
        }
    }
    if (edits.empty()) return;

    // The old levels between two edits form a run that moves by the balance of inserts and removals
    // before it. Runs moving left go first, lowest first, then runs moving right, highest first: each
    // lands only on slots already vacated, so every level moves at most once and the tail behind a
    // balanced diff does not move at all.
    const std::size_t old_size = levels_.size();
    if (growth > 0) levels_.resize(old_size + static_cast<std::size_t>(growth));
    BookLevel* const data = levels_.data();
    const auto run_begin = [&](std::size_t k) {
        return k == 0 ? std::size_t{0} : edits[k - 1].at + (edits[k - 1].insert ? 0 : 1);
    };
    const auto run_end = [&](std::size_t k) { return k == edits.size() ? old_size : edits[k].at; };
    const auto move_run = [&](std::size_t k, std::ptrdiff_t shift) {
        const std::size_t begin = run_begin(k);
        const std::size_t end = run_end(k);
        if (end > begin) {
            std::memmove(data + static_cast<std::ptrdiff_t>(begin) + shift, data + begin,
                         (end - begin) * sizeof(BookLevel));
        }
    };
    std::ptrdiff_t shift = 0;
    for (std::size_t k = 0; k <= edits.size(); ++k) {
        if (shift < 0) move_run(k, shift);
        if (k < edits.size()) shift += edits[k].insert ? 1 : -1;
    }
    for (std::size_t k = edits.size() + 1; k-- > 0;) {
        if (shift > 0) move_run(k, shift);
        if (k > 0) shift -= edits[k - 1].insert ? 1 : -1;
    }
    shift = 0;
    for (const auto& e : edits) {
        if (e.insert) data[static_cast<std::ptrdiff_t>(e.at) + shift] = e.level;
        shift += e.insert ? 1 : -1;
    }
    if (growth < 0) levels_.resize(old_size - static_cast<std::size_t>(-growth));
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
