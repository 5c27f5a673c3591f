/*
 * Checks the containers a market book is built from: the conversion of prices to integer keys, a
 * sorted side of price levels, a ring of trades, and a map of traded volume by minute and price
 * key. Fixed tables pin the edge cases, while seeded random runs apply the same steps to a
 * container and to a std::map model and then compare the two. Comparisons go through levels_of and
 * cells_of, which flatten the contents in iteration order, so a wrong order fails just as a wrong
 * value does.
 */
#include "market/book_state.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <ranges>
#include <tuple>
#include <utility>
#include <vector>

namespace dudovevo {
namespace {

using Levels = std::vector<std::pair<std::int64_t, double>>;

// Copies in iteration order and does not sort, so comparing the result with a literal list also
// checks that the side itself is ascending.
Levels levels_of(const BookSide& side) {
    Levels out;
    for (const auto& l : side) out.emplace_back(l.key, l.size);
    return out;
}

TEST(PriceKey, RoundsHalvesAwayFromZeroAndSaturates) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        double price;
        std::int64_t key;
    };
    // Products outside the 64-bit range have to clamp, since converting such a double to an
    // integer is undefined in C++. 1e12 scales to 1e20, above the maximum of about 9.22e18, and
    // gives kMax. NaN is near neither end and gives 0.
    const Case cases[] = {
        {0.1, 10'000'000},
        {12345.678901234, 1'234'567'890'123},
        {0.000000025, 3},
        {-0.000000005, -1},
        // The product is the double -1.4999999999999998, which rounds to -1, not -2.
        {-0.000000015, -1},
        {0.0, 0},
        {-0.0, 0},
        {std::nan(""), 0},
        {1e12, kMax},
        {-1e12, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        // The largest double below 2^63 still fits exactly.
        {9223372036854774784.0 / 1e8, 9223372036854774784},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(price_key(c.price), c.key);
    }
}

TEST(BookSide, KeepsLevelsAscendingAndUnique) {
    BookSide side;
    // Keys 30 and 10 come twice, and the second set must overwrite rather than add a level. The
    // size follows from the key: 1.5 for 10, 5.5 for 50, 7.5 for 70.
    for (std::int64_t key : {50, 10, 30, 70, 30, 10}) side.set(key, static_cast<double>(key) / 10 + 0.5);
    side.set(30, 9.0);
    EXPECT_EQ(levels_of(side), (Levels{{10, 1.5}, {30, 9.0}, {50, 5.5}, {70, 7.5}}));
    ASSERT_NE(side.find(50), nullptr);
    EXPECT_EQ(*side.find(50), 5.5);
    // 40 falls in a gap between levels and 80 lies past the last one. A search by order stops at a
    // real level in the first case and at the end in the second, and both must give null.
    EXPECT_EQ(side.find(40), nullptr);
    EXPECT_EQ(side.find(80), nullptr);

    side.erase(40);  // absent: nothing happens
    side.erase(10);
    side.erase(70);
    EXPECT_EQ(levels_of(side), (Levels{{30, 9.0}, {50, 5.5}}));
    side.clear();
    EXPECT_TRUE(side.empty());
    EXPECT_EQ(side.find(30), nullptr);
}

// A nonzero size sets its key and a size of 0 removes it. The lists handed to apply_sorted in
// these tests are ascending and have no repeated key.
TEST(BookSide, ApplySortedEqualsSetAndEraseOneByOne) {
    struct Case {
        const char* name;
        Levels before;
        Levels changes;
        Levels after;
    };
    // Removing an absent key does nothing, as with 7 on the empty side. In the row with an insert
    // next to a removal, the side 2, 4, 6 gains 3 and 5 and loses 4, so it grows from three levels
    // to four while one in the middle disappears.
    const Case cases[] = {
        {"empty side", {}, {{5, 1.0}, {7, 0.0}, {9, 2.0}}, {{5, 1.0}, {9, 2.0}}},
        {"overwrites only", {{1, 1.0}, {2, 2.0}}, {{1, 3.0}, {2, 4.0}}, {{1, 3.0}, {2, 4.0}}},
        {"removals only", {{1, 1.0}, {2, 2.0}, {3, 3.0}}, {{1, 0.0}, {3, 0.0}, {4, 0.0}}, {{2, 2.0}}},
        {"inserts around both ends", {{5, 1.0}}, {{1, 2.0}, {9, 3.0}}, {{1, 2.0}, {5, 1.0}, {9, 3.0}}},
        {"insert next to a removal",
         {{2, 1.0}, {4, 1.0}, {6, 1.0}},
         {{3, 5.0}, {4, 0.0}, {5, 6.0}},
         {{2, 1.0}, {3, 5.0}, {5, 6.0}, {6, 1.0}}},
        {"removals before inserts",
         {{1, 1.0}, {2, 1.0}, {3, 1.0}, {8, 1.0}},
         {{1, 0.0}, {2, 0.0}, {9, 2.0}, {10, 2.0}, {11, 2.0}},
         {{3, 1.0}, {8, 1.0}, {9, 2.0}, {10, 2.0}, {11, 2.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookSide side;
        for (const auto& [key, size] : c.before) side.set(key, size);
        std::vector<BookLevel> changes;
        for (const auto& [key, size] : c.changes) changes.push_back({key, size});
        side.apply_sorted(changes);
        EXPECT_EQ(levels_of(side), c.after);
    }
}

TEST(BookSide, ApplySortedMatchesAnOrderedMapOnRandomDiffs) {
    // Runs of levels move in two sweeps; random mixes of inserts and removals probe every order of them.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::map<std::int64_t, double> model;
        BookSide side;
        const int levels = static_cast<int>(rng() % 40);
        for (int i = 0; i < levels; ++i) {
            const std::int64_t key = rng() % 80;
            const double size = 1.0 + rng() % 9;
            model[key] = size;
            side.set(key, size);
        }
        std::vector<BookLevel> changes;
        for (std::int64_t key = 0; key < 80; ++key) {
            // Walking the keys upward and taking about one in four gives an ascending diff without
            // duplicates, some 20 changes out of 80 keys.
            if (rng() % 4 != 0) continue;
            // New sizes run from 10 to 18 and starting ones from 1 to 9, so a level that the diff
            // failed to overwrite cannot pass with its old size.
            const double size = rng() % 2 == 0 ? 0.0 : 10.0 + rng() % 9;
            changes.push_back({key, size});
            if (size == 0.0) {
                model.erase(key);
            } else {
                model[key] = size;
            }
        }
        side.apply_sorted(changes);
        ASSERT_EQ(levels_of(side), Levels(model.begin(), model.end())) << "round " << round;
    }
}

TEST(BookSide, StaysAscendingThroughEditsAtEitherEnd) {
    // Levels make room at whichever end is nearer, so each case drives edits at the front, the back
    // and the extreme keys; 's' sets each level, 'e' erases each key, 'a' applies the list as one diff.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // For 'e' only the keys count; the size in the pair is a filler that erase is not given.
    struct Op {
        char kind;
        Levels levels;
    };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        Levels after;
    };
    // At the 64-bit ends, code that computed key - 1 or key + 1 would overflow. The first row sets
    // kMax, kMin and 0, erases two absent neighbours, then swaps both ends for those neighbours in
    // one diff, which leaves kMin + 1, 0 and kMax - 1.
    const Case cases[] = {
        {"keys at the 64-bit ends",
         {{'s', {{kMax, 1.0}, {kMin, 2.0}, {0, 3.0}}},
          {'e', {{kMin + 1, 0}, {kMax - 1, 0}}},
          {'a', {{kMin, 0.0}, {kMin + 1, 4.0}, {kMax - 1, 5.0}, {kMax, 0.0}}}},
         {{kMin + 1, 4.0}, {0, 3.0}, {kMax - 1, 5.0}}},
        {"removals of absent keys",
         {{'e', {{7, 0}}},
          {'a', {{7, 0.0}}},
          {'s', {{10, 1.0}, {20, 2.0}}},
          {'e', {{5, 0}, {15, 0}, {25, 0}}},
          {'a', {{1, 0.0}, {15, 0.0}, {30, 0.0}}}},
         {{10, 1.0}, {20, 2.0}}},
        {"inserts before the first level, then after the last",
         {{'s', {{50, 5.0}, {40, 4.0}, {30, 3.0}, {20, 2.0}, {10, 1.0}}},
          {'s', {{60, 6.0}, {70, 7.0}}},
          {'a', {{5, 0.5}, {75, 7.5}}}},
         {{5, 0.5}, {10, 1.0}, {20, 2.0}, {30, 3.0}, {40, 4.0}, {50, 5.0}, {60, 6.0}, {70, 7.0}, {75, 7.5}}},
        {"removals at the front, inserts at the back",
         {{'s', {{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}, {5, 1.0}, {6, 1.0}}},
          {'a', {{1, 0.0}, {2, 0.0}, {7, 2.0}, {8, 2.0}}}},
         {{3, 1.0}, {4, 1.0}, {5, 1.0}, {6, 1.0}, {7, 2.0}, {8, 2.0}}},
        {"inserts at the front, removals at the back",
         {{'s', {{3, 1.0}, {4, 1.0}, {5, 1.0}, {6, 1.0}, {7, 1.0}, {8, 1.0}}},
          {'a', {{1, 2.0}, {2, 2.0}, {7, 0.0}, {8, 0.0}}}},
         {{1, 2.0}, {2, 2.0}, {3, 1.0}, {4, 1.0}, {5, 1.0}, {6, 1.0}}},
        {"an insert before every level",
         {{'s', {{2, 1.0}, {4, 1.0}, {6, 1.0}}}, {'a', {{1, 2.0}, {3, 2.0}, {5, 2.0}, {7, 2.0}}}},
         {{1, 2.0}, {2, 1.0}, {3, 2.0}, {4, 1.0}, {5, 2.0}, {6, 1.0}, {7, 2.0}}},
        {"emptied by a diff, then refilled at both ends",
         {{'s', {{1, 1.0}, {2, 1.0}}},
          {'a', {{1, 0.0}, {2, 0.0}}},
          {'s', {{5, 5.0}, {3, 3.0}, {9, 9.0}}},
          {'e', {{5, 0}}}},
         {{3, 3.0}, {9, 9.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookSide side;
        // The steps of a row share one side, so later ones start from whatever layout the earlier
        // ones left behind.
        for (const auto& op : c.ops) {
            std::vector<BookLevel> levels;
            for (const auto& [key, size] : op.levels) levels.push_back({key, size});
            switch (op.kind) {
                case 's':
                    for (const auto& l : levels) side.set(l.key, l.size);
                    break;
                case 'e':
                    for (const auto& l : levels) side.erase(l.key);
                    break;
                default: side.apply_sorted(levels); break;
            }
        }
        EXPECT_EQ(levels_of(side), c.after);
        EXPECT_EQ(side.size(), c.after.size());
        // find is checked apart from iteration, since a side could list its levels correctly and
        // still search the wrong range.
        for (const auto& [key, size] : c.after) {
            ASSERT_NE(side.find(key), nullptr);
            EXPECT_EQ(*side.find(key), size);
        }
    }
}

TEST(BookSide, MatchesAnOrderedMapThroughMixedOperationsOnDeepSides) {
    // Edits cluster at both ends of sides a few hundred levels deep, where the free slots run out and
    // the levels move; copies and moves hand the side on halfway.
    std::mt19937 rng(11);
    // Picks an end and an offset from 0 to 23. Called with low - 50 and high + 50, it gives 950 to
    // 973 or high + 27 to high + 50, so new keys land just outside the starting levels.
    const auto near_an_end = [&](std::int64_t low, std::int64_t high) {
        const std::int64_t offset = static_cast<std::int64_t>(rng() % 24);
        return rng() % 2 == 0 ? low + offset : high - offset;
    };
    for (int round = 0; round < 200; ++round) {
        std::map<std::int64_t, double> model;
        BookSide side;
        const std::int64_t low = 1000;
        // Starting levels stand 4 apart, and rng() % 300 is at most 299, so a side begins with 1
        // to 300 of them.
        const std::int64_t high = low + 4 * static_cast<std::int64_t>(rng() % 300);
        std::vector<BookLevel> start;
        for (std::int64_t key = low; key <= high; key += 4) {
            start.push_back({key, 1.0});
            model[key] = 1.0;
        }
        side.assign_sorted(start);
        std::vector<BookLevel> scratch;  // what a snapshot is read into, handed back each time
        for (int step = 0; step < 60; ++step) {
            // Of the 21 values, 6 set, 4 erase, 7 apply a diff, and one each copies, moves,
            // exchanges or clears. Exchange and clear are rare so that a deep side lasts for
            // several steps.
            const auto pick = rng() % 21;
            const std::int64_t key = near_an_end(low - 50, high + 50);
            if (pick < 6) {
                const double size = 1.0 + rng() % 9;
                side.set(key, size);
                model[key] = size;
            } else if (pick < 10) {
                side.erase(key);
                model.erase(key);
            } else if (pick < 17) {
                // Random keys may repeat and come unordered, so they are gathered in a map first.
                // Reading it back gives one change per key in ascending order, as apply_sorted
                // takes them; 12 draws can end as fewer changes.
                std::map<std::int64_t, double> diff;
                const int count = 1 + static_cast<int>(rng() % 12);
                for (int i = 0; i < count; ++i) {
                    diff[near_an_end(low - 50, high + 50)] = rng() % 3 == 0 ? 0.0 : 1.0 + rng() % 9;
                }
                std::vector<BookLevel> changes;
                for (const auto& [k, size] : diff) {
                    changes.push_back({k, size});
                    if (size == 0.0) {
                        model.erase(k);
                    } else {
                        model[k] = size;
                    }
                }
                side.apply_sorted(changes);
            } else if (pick == 17) {
                BookSide copy;
                // Key 1 is below any key the steps draw. A copy assignment that merged instead of
                // replacing would leave it behind and fail the comparison.
                copy.set(1, 1.0);
                copy = side;
                side = std::move(copy);
            } else if (pick == 18) {
                // side is assigned to while in its moved-from state, so it must still accept a new
                // value after giving its levels away.
                BookSide moved(std::move(side));
                side = BookSide(moved);
            } else if (pick == 19) {
                // Each exchange must leave the list empty. Levels still in it from the exchange
                // before would break the ascending order of those pushed next.
                ASSERT_TRUE(scratch.empty());
                model.clear();
                // Steps of 1 to 8 across a span of 81 keys give 11 to 81 levels, ascending and
                // without repeats. They replace the whole side, which is why the model is cleared
                // first.
                for (std::int64_t k = key - 40; k <= key + 40;
                     k += 1 + static_cast<std::int64_t>(rng() % 8)) {
                    scratch.push_back({k, 2.0});
                    model[k] = 2.0;
                }
                side.exchange_sorted(scratch);
            } else {
                side.clear();
                model.clear();
            }
            ASSERT_EQ(levels_of(side), Levels(model.begin(), model.end()))
                << "round " << round << " step " << step;
            // The key is drawn in every step, even where the branch does not use it, so this also
            // looks up keys that are absent or were just erased.
            ASSERT_EQ(side.find(key) != nullptr, model.contains(key));
        }
    }
}

TEST(TradeRing, GrowsToCapacityThenDropsTheOldest) {
    TradeRing ring;
    EXPECT_TRUE(ring.empty());
    // Three more than fit: the trades at times 0, 1 and 2 are pushed out, and the oldest one left
    // has time 3.
    const std::size_t total = TradeRing::capacity + 3;
    for (std::size_t i = 0; i < total; ++i) {
        ring.push_back({static_cast<std::int64_t>(i), 1.0, 1.0, 0});
        ASSERT_EQ(ring.size(), std::min(i + 1, TradeRing::capacity));
        ASSERT_EQ(ring.back().time_ms, static_cast<std::int64_t>(i));
    }
    EXPECT_EQ(ring[0].time_ms, 3);
    for (std::size_t i = 0; i < ring.size(); ++i)
        ASSERT_EQ(ring[i].time_ms, static_cast<std::int64_t>(i + 3));

    ring.clear();
    EXPECT_TRUE(ring.empty());
    // Indexing has to start again after a clear; a leftover start position would make ring[0]
    // something other than this trade.
    ring.push_back({42, 1.0, 1.0, 1});
    EXPECT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0].time_ms, 42);
}

// Compile-time check that the iterators meet the standard concept, which covers the subtraction,
// indexing and stepping back used in the next test.
static_assert(std::ranges::random_access_range<ClusterMap>);

TEST(ClusterMap, AddsIntoOrderedMinutesAndCells) {
    ClusterMap clusters;
    // The last argument picks buy or sell. Key 7 gets buys of 1.0 and 0.25 and a sell of 0.5, so
    // its cell ends at 1.25 and 0.5. These values are exact in binary, so plain equality works.
    clusters.add(120'000, 7, 1.0, true);
    clusters.add(120'000, 3, 2.0, false);
    clusters.add(120'000, 7, 0.5, false);
    clusters.add(120'000, 7, 0.25, true);
    // An older minute arriving late still lands in order.
    clusters.add(0, 5, 4.0, true);
    clusters.add(60'000, 5, 1.0, false);

    std::vector<std::int64_t> minutes;
    for (const auto& m : clusters) minutes.push_back(m.minute_ms);
    EXPECT_EQ(minutes, (std::vector<std::int64_t>{0, 60'000, 120'000}));
    EXPECT_EQ((clusters.end() - 1)->minute_ms, 120'000);
    EXPECT_EQ(clusters.begin()[1].minute_ms, 60'000);
    EXPECT_EQ(std::prev(clusters.end(), 3), clusters.begin());

    const auto m = clusters.find(120'000);
    ASSERT_TRUE(m.has_value());
    ASSERT_EQ(m->cells.size(), 2u);
    EXPECT_EQ(m->cells[0].key, 3);
    EXPECT_EQ(m->cells[1].key, 7);
    ASSERT_NE(m->find(7), nullptr);
    EXPECT_EQ(m->find(7)->buy, 1.25);
    EXPECT_EQ(m->find(7)->sell, 0.5);
    EXPECT_EQ(m->find(3)->buy, 0.0);
    EXPECT_EQ(m->find(3)->sell, 2.0);
    EXPECT_EQ(m->find(4), nullptr);
    // The lookup takes the exact start of a minute: 30,000 lies inside minute 0, which exists, and
    // still finds nothing.
    EXPECT_FALSE(clusters.find(30'000).has_value());
}

TEST(ClusterMap, PruneBeforeDropsOnlyEarlierMinutes) {
    struct Case {
        std::int64_t cutoff;
        std::vector<std::int64_t> left;
    };
    // Only minutes strictly below the cutoff go: 0 keeps minute 0 and 1 drops it.
    const Case cases[] = {
        {-1, {0, 60'000, 120'000}},
        {0, {0, 60'000, 120'000}},
        {1, {60'000, 120'000}},
        {120'000, {120'000}},
        {120'001, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cutoff);
        ClusterMap clusters;
        for (std::int64_t m : {0, 60'000, 120'000}) clusters.add(m, 1, 1.0, true);
        clusters.prune_before(c.cutoff);
        std::vector<std::int64_t> left;
        for (const auto& m : clusters) left.push_back(m.minute_ms);
        EXPECT_EQ(left, c.left);
    }
}

// minute, key, buy, sell
using Cells = std::vector<std::tuple<std::int64_t, std::int64_t, double, double>>;
using ClusterModel = std::map<std::int64_t, std::map<std::int64_t, ClusterCell>>;

// A minute without cells adds nothing to this list, so the random test compares the number of
// minutes as well.
Cells cells_of(const ClusterMap& clusters) {
    Cells out;
    for (const auto& m : clusters) {
        for (const auto& c : m.cells) out.emplace_back(m.minute_ms, c.key, c.cell.buy, c.cell.sell);
    }
    return out;
}

Cells cells_of(const ClusterModel& model) {
    Cells out;
    for (const auto& [minute, cells] : model) {
        for (const auto& [key, cell] : cells) out.emplace_back(minute, key, cell.buy, cell.sell);
    }
    return out;
}

TEST(ClusterMap, MatchesNestedMapsThroughAddsPrunesCopiesAndMoves) {
    // Late minutes shift the cells of every later one, and pruned cells linger in front until they are
    // worth moving; copies and moves must carry exactly the live minutes through all of it.
    std::mt19937 rng(11);
    for (int round = 0; round < 100; ++round) {
        ClusterMap clusters;
        ClusterModel model;
        ClusterMap kept;
        ClusterModel kept_model;
        std::int64_t now = 0;  // in minutes
        for (int step = 0; step < 200; ++step) {
            // Of 20 values, 12 add at the current minute, 3 add late, 3 prune, 1 copies and 1
            // moves. Time advances only with the current adds, by one minute about a third of the
            // time.
            const auto action = rng() % 20;
            if (action < 15) {
                if (action < 12) {
                    now += rng() % 3 == 0 ? 1 : 0;
                }
                // A late trade goes back 0 to 11 minutes. That may create a pruned minute again,
                // or reach below zero early in a round.
                const std::int64_t minute =
                    (action < 12 ? now : now - static_cast<std::int64_t>(rng() % 12)) * 60'000;
                const std::int64_t key = rng() % 16;
                // Sizes are whole numbers from 1 to 4, so the sums are exact and can be compared
                // with ==.
                const double size = 1.0 + rng() % 4;
                const bool is_buy = rng() % 2 == 0;
                clusters.add(minute, key, size, is_buy);
                auto& cell = model[minute][key];
                (is_buy ? cell.buy : cell.sell) += size;
            } else if (action < 18) {
                // The extra 0 or 1 ms probes the boundary: a cutoff on an exact minute keeps that
                // minute, and one 1 ms later drops it.
                const std::int64_t cutoff =
                    (now - static_cast<std::int64_t>(rng() % 10)) * 60'000 + rng() % 2;
                clusters.prune_before(cutoff);
                std::erase_if(model, [&](const auto& m) { return m.first < cutoff; });
            } else if (action == 18) {
                kept = clusters;
                kept_model = model;
                const ClusterMap fresh(clusters);
                ASSERT_EQ(cells_of(fresh), cells_of(model)) << "round " << round << " step " << step;
            } else {
                ClusterMap moved(std::move(clusters));
                ASSERT_TRUE(clusters.empty());
                // The moved-from map must be usable again. This cell should last only until the
                // move assignment below, and would show up in the comparison with the model if it
                // survived.
                clusters.add(0, 1, 1.0, true);
                clusters = std::move(moved);
                ASSERT_TRUE(moved.empty());
            }
            ASSERT_EQ(cells_of(clusters), cells_of(model)) << "round " << round << " step " << step;
            ASSERT_EQ(clusters.size(), model.size());
        }
        // The copy was made steps ago and must not have followed the later changes.
        ASSERT_EQ(cells_of(kept), cells_of(kept_model)) << "round " << round;
    }
}

TEST(ClusterMap, FindLooksUpAMinuteAndACell) {
    ClusterMap clusters;
    // Minute m holds the keys m + 2, m + 4 and m + 8, and only the first is a buy. Minute 9 thus
    // has 11, 13 and 17.
    for (std::int64_t m = 0; m < 10; ++m) {
        for (std::int64_t key : {4, 2, 8}) clusters.add(m * 60'000, key + m, 1.0, key == 2);
    }
    clusters.prune_before(60'000);
    struct Case {
        std::int64_t minute_ms;
        std::int64_t key;
        bool minute_found;
        std::optional<std::pair<double, double>> cell;
    };
    // Minute 60,000 holds 3, 5 and 9. Keys 2 and 10 belong to the minutes on either side of it, so
    // a search that ran over the border would wrongly find them. 570,000 lies halfway through the
    // last minute and 600,000 after it, and neither is a stored start.
    const Case cases[] = {
        {0, 2, false, std::nullopt},
        {60'000, 3, true, std::pair{1.0, 0.0}},
        {60'000, 5, true, std::pair{0.0, 1.0}},
        {60'000, 2, true, std::nullopt},
        {60'000, 10, true, std::nullopt},
        {540'000, 17, true, std::pair{0.0, 1.0}},
        {540'000, 18, true, std::nullopt},
        {570'000, 17, false, std::nullopt},
        {600'000, 17, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minute_ms << " " << c.key);
        const auto m = clusters.find(c.minute_ms);
        ASSERT_EQ(m.has_value(), c.minute_found);
        if (!m) continue;
        EXPECT_EQ(m->minute_ms, c.minute_ms);
        EXPECT_EQ(m->cells.size(), 3u);
        const ClusterCell* cell = m->find(c.key);
        ASSERT_EQ(cell != nullptr, c.cell.has_value());
        if (cell != nullptr) {
            EXPECT_EQ(std::pair(cell->buy, cell->sell), *c.cell);
        }
    }
}

}  // namespace
}  // namespace dudovevo
