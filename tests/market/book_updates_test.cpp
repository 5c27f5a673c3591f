/*
 * Checks the functions that turn exchange messages into changes of a BookState. Readers turn JSON
 * entries into levels keyed by price times 1e8, sort_last_wins leaves one level per key, and
 * apply_book_levels changes bids and asks, either as a snapshot that replaces a side or as an
 * update that edits it. Trades take another path: record_trade feeds the trade ring, the last
 * trade and the per-minute clusters, and drops old minutes. Where a table works on a book, each
 * row builds its own, so rows do not affect one another.
 */
#include "market/book_updates.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace dudovevo {
namespace {

using Levels = std::vector<std::pair<std::int64_t, double>>;

// parse throws on malformed text, so a typo in a test's JSON ends that test with an exception
// instead of passing for an empty list.
boost::json::value json(const std::string& text) { return boost::json::parse(text); }

Levels levels_of(const BookSide& side) {
    Levels out;
    for (const auto& l : side) out.emplace_back(l.key, l.size);
    return out;
}

// Keeps list order and duplicates, so both stay visible in a comparison.
Levels levels_of(const std::vector<BookLevel>& list) {
    Levels out;
    for (const auto& l : list) out.emplace_back(l.key, l.size);
    return out;
}

constexpr std::int64_t k1 = 100'000'000;  // the key of price 1

TEST(ReadLevelPairs, KeepsOnlyPairsOfNumericTexts) {
    // Only the first entry counts: the second holds numbers rather than texts, the third has no
    // numeric price and the fourth no size.
    const auto v = json(R"([["100.5","2"],[101,3],["x","1"],["102"]])");
    EXPECT_EQ(levels_of(read_level_pairs(v)), (Levels{{10'050'000'000, 2.0}}));
}

TEST(ReadLevelPairs, ReadsEachEntryByItsTexts) {
    struct Case {
        const char* entry;
        std::optional<std::pair<std::int64_t, double>> level;
    };
    // The whole text must be one finite number. Spaces, nan, inf and 1e999, which overflows a
    // double, drop the entry, while a leading plus and an exponent are accepted. Elements past the
    // second are ignored.
    const Case cases[] = {
        {R"(["1","2","x",7])", std::pair{k1, 2.0}},
        {R"(["+1.5","1e-2"])", std::pair{150'000'000, 0.01}},
        {R"(["-1","-2"])", std::pair{-k1, -2.0}},  // no filter on sign here
        {R"(["1",2])", std::nullopt},
        {R"([1,"2"])", std::nullopt},
        {R"([" 1","2"])", std::nullopt},
        {R"(["1","2 "])", std::nullopt},
        {R"(["","2"])", std::nullopt},
        {R"(["nan","2"])", std::nullopt},
        {R"(["1","inf"])", std::nullopt},
        {R"(["1e999","2"])", std::nullopt},
        {R"(["+-1","2"])", std::nullopt},
        {R"([])", std::nullopt},
        {R"({"p":"1","s":"2"})", std::nullopt},
        {R"("1")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto list = json(std::string("[") + c.entry + "]");
        const auto got = levels_of(read_level_pairs(list));
        if (c.level) {
            EXPECT_EQ(got, Levels{*c.level});
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
}

TEST(ReadLevelPairs, KeepsDuplicatesInOrderAndNeedsAnArray) {
    // Neither duplicates nor zero sizes are settled at this stage. The 0 must stay behind the 3,
    // because order decides which of them wins in sort_last_wins.
    EXPECT_EQ(levels_of(read_level_pairs(json(R"([["1","3"],["1","0"]])"))), (Levels{{k1, 3.0}, {k1, 0.0}}));
    // The object is not searched for a list inside it; the caller has to pass the array itself.
    EXPECT_TRUE(read_level_pairs(json(R"({"bids":[["1","3"]]})")).empty());
    EXPECT_TRUE(read_level_pairs(json("null")).empty());
}

TEST(ParseLevel, ReadsArrayAndObjectForms) {
    struct Case {
        const char* entry;
        std::optional<std::pair<std::int64_t, double>> level;
    };
    // Unlike read_level_pairs, this takes numbers as well as texts and needs a price above zero. A
    // name whose value is null is passed over, so the second row takes its price from p. A missing
    // size rejects the entry, but one that is present and unreadable reads as 0, as in the row
    // with 1.5 and abc.
    const Case cases[] = {
        {R"({"px":"0","sz":"5"})", std::nullopt},
        {R"({"price":null,"p":"1","size":2})", std::pair{k1, 2.0}},
        {R"({"price":"1"})", std::nullopt},
        {R"({"size":"1"})", std::nullopt},
        {R"({"p":1,"s":null,"amount":3})", std::pair{k1, 3.0}},
        {R"({"price":"2","quantity":"4"})", std::pair{2 * k1, 4.0}},
        {R"({"px":2,"v":1,"q":9})", std::pair{2 * k1, 1.0}},
        {R"({"p":"abc","s":1})", std::nullopt},
        {R"([1.5])", std::nullopt},
        {R"([1.5,"abc"])", std::pair{150'000'000, 0.0}},
        {R"(["1","2",99])", std::pair{k1, 2.0}},
        {R"([1,-2])", std::pair{k1, -2.0}},
        {R"([-1,2])", std::nullopt},
        {R"([])", std::nullopt},
        {R"("1")", std::nullopt},
        {R"(5)", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto got = parse_level(json(c.entry));
        // Stops here on a mismatch, because the block below reads both optionals and needs them to
        // agree.
        ASSERT_EQ(got.has_value(), c.level.has_value());
        if (got) {
            EXPECT_EQ(got->key, c.level->first);
            EXPECT_EQ(got->size, c.level->second);
        }
    }
}

TEST(SortLastWins, AscendingOneLevelPerKeyTheLastOneKept) {
    // Lists in the orders venues send (rising, falling) and out of order, short and long, with and
    // without repeated keys, against a map written in list order.
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        const std::size_t n = rng() % 90;
        const auto order = rng() % 3;
        const bool repeats = rng() % 2 == 0;
        std::vector<BookLevel> levels;
        for (std::size_t i = 0; i < n; ++i) {
            const auto at = static_cast<std::int64_t>(i);
            // Rising lists go up by 3 from 0 and falling ones go down by 3 from 1000. Unordered
            // ones draw from 200 keys, so a key can come back far from its first place even when
            // repeats is off.
            const std::int64_t key = order == 0   ? at * 3
                                     : order == 1 ? 1000 - at * 3
                                                  : static_cast<std::int64_t>(rng() % 200);
            // The size is the position in the list, so the surviving size tells which duplicate
            // was kept. The repeat pushed right after it is larger by 0.5 and must win over it.
            levels.push_back({key, static_cast<double>(i)});
            if (repeats && rng() % 4 == 0) levels.push_back({key, static_cast<double>(i) + 0.5});
        }
        std::map<std::int64_t, double> model;
        for (const auto& l : levels) model[l.key] = l.size;
        sort_last_wins(levels);
        ASSERT_EQ(levels_of(levels), Levels(model.begin(), model.end())) << "round " << round;
    }
}

TEST(ReadLevelList, SkipsEntriesThatGiveNothing) {
    // A bare text, a zero price and an array without a size yield nothing, and the entries around
    // them are still read.
    const auto v = json(R"([[1,2],"x",[0,1],{"p":3,"q":4},[5]])");
    EXPECT_EQ(levels_of(read_level_list(v)), (Levels{{k1, 2.0}, {3 * k1, 4.0}}));
    EXPECT_TRUE(read_level_list(json(R"({"p":1,"s":2})")).empty());
}

TEST(ApplyBookLevels, SnapshotDropsEmptyLevelsAndLastDuplicateWins) {
    BookState book;
    // Price 9 is on both sides beforehand and in neither list, so its absence afterwards shows
    // that a snapshot replaces the old levels.
    book.bids.set(9 * k1, 1.0);
    book.asks.set(9 * k1, 1.0);
    // Bid 1 has size 0, ask 1 a negative size and ask 4 an unreadable one, so none of them is
    // stored. Bid 2 comes with 3 and then 4 and ends at 4; ask 3 ends at 5 in the same way.
    apply_book_levels(book, json(R"([["1","0"],["2","3"],["2","4"]])"),
                      json(R"([["3","1"],["1","-1"],["2","2"],["3","5"],[4,"x"]])"), true);
    EXPECT_EQ(levels_of(book.bids), (Levels{{2 * k1, 4.0}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{2 * k1, 2.0}, {3 * k1, 5.0}}));
}

TEST(ApplyBookLevels, UpdateSetsOrRemovesLevelByLevel) {
    struct Case {
        const char* name;
        const char* bids;
        Levels after;
    };
    // Rows start with price 1 at size 5 and price 2 at size 6. Within one message the later entry
    // for a price decides: 5 and then 0 removes price 2, while 0 and then 5 leaves it at 5.
    const Case cases[] = {
        {"zero removes", R"([["1","0"]])", {{2 * k1, 6.0}}},
        {"zero for an absent key", R"([["3","0"]])", {{k1, 5.0}, {2 * k1, 6.0}}},
        {"overwrite", R"([["1","7"]])", {{k1, 7.0}, {2 * k1, 6.0}}},
        {"insert", R"([["1.5","1"]])", {{k1, 5.0}, {150'000'000, 1.0}, {2 * k1, 6.0}}},
        {"set then remove", R"([["2","5"],["2","0"]])", {{k1, 5.0}}},
        {"remove then set", R"([["2","0"],["2","5"]])", {{k1, 5.0}, {2 * k1, 5.0}}},
        // A negative size is no quantity: the level stays as it was rather than showing garbage.
        {"negative size changes nothing", R"([["1","-3"],["4","-1"]])", {{k1, 5.0}, {2 * k1, 6.0}}},
        {"unreadable entries skipped", R"(["x",[0,1],[2]])", {{k1, 5.0}, {2 * k1, 6.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookState book;
        book.bids.set(k1, 5.0);
        book.bids.set(2 * k1, 6.0);
        apply_book_levels(book, json(c.bids), json("[]"), false);
        EXPECT_EQ(levels_of(book.bids), c.after);
    }
}

TEST(ApplyBookLevels, SidesAreIndependent) {
    struct Case {
        const char* name;
        const char* bids;
        const char* asks;
        bool snapshot;
        Levels bids_after;
        Levels asks_after;
    };
    // Also the expected result for a side that must not change, so it has to match the level set
    // on both sides in the loop below.
    const Levels before{{k1, 5.0}};
    // A value that is not a list gives no levels. In a snapshot that empties the side, since a
    // snapshot states the whole of it; in an update it leaves the side alone.
    const Case cases[] = {
        {"snapshot without asks empties them", R"([["2","1"]])", "null", true, {{2 * k1, 1.0}}, {}},
        {"snapshot with asks not a list", R"([["2","1"]])", R"("x")", true, {{2 * k1, 1.0}}, {}},
        {"snapshot with empty bids", "[]", R"([["3","1"]])", true, {}, {{3 * k1, 1.0}}},
        {"update without asks keeps them",
         R"([["2","1"]])",
         "null",
         false,
         {{k1, 5.0}, {2 * k1, 1.0}},
         before},
        {"update without bids keeps them", "null", R"([["1","0"]])", false, before, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookState book;
        book.bids.set(k1, 5.0);
        book.asks.set(k1, 5.0);
        apply_book_levels(book, json(c.bids), json(c.asks), c.snapshot);
        EXPECT_EQ(levels_of(book.bids), c.bids_after);
        EXPECT_EQ(levels_of(book.asks), c.asks_after);
    }
}

TEST(ApplyBookLevels, NothingCarriesOverFromTheMessageBefore) {
    // The book reads every message into the same working lists.
    BookState book;
    apply_book_levels(book, json(R"([["1","1"],["2","2"],["3","3"]])"), json(R"([["4","4"],["5","5"]])"),
                      true);
    // One bid follows three, so a working list that kept its old entries would bring prices 1 and
    // 3 back.
    apply_book_levels(book, json(R"([["2","7"]])"), json("[]"), true);
    EXPECT_EQ(levels_of(book.bids), (Levels{{2 * k1, 7.0}}));
    EXPECT_TRUE(levels_of(book.asks).empty());
    // An update builds on what the snapshot left: price 1 joins price 2, whose size of 7 stays.
    apply_book_levels(book, json(R"([["1","1"]])"), json(R"([["6","6"]])"), false);
    EXPECT_EQ(levels_of(book.bids), (Levels{{k1, 1.0}, {2 * k1, 7.0}}));
    EXPECT_EQ(levels_of(book.asks), (Levels{{6 * k1, 6.0}}));
    apply_book_levels(book, json(R"([["1","0"],["2","0"]])"), json("null"), false);
    EXPECT_TRUE(levels_of(book.bids).empty());
    EXPECT_EQ(levels_of(book.asks), (Levels{{6 * k1, 6.0}}));
    // A copy of the book reads on its own.
    BookState copy = book;
    apply_book_levels(copy, json(R"([["9","9"]])"), json("null"), true);
    EXPECT_EQ(levels_of(copy.bids), (Levels{{9 * k1, 9.0}}));
    EXPECT_TRUE(levels_of(book.bids).empty());
}

TEST(ApplyBitfinexLevel, CountAndAmountPickTheSide) {
    constexpr std::int64_t k100 = 100 * k1;
    struct Case {
        const char* entry;
        Levels bids_after;
        Levels asks_after;
    };
    // An entry is price, count and amount. A count of 0 removes the price from both sides.
    // Otherwise a positive amount sets the bid and a negative one sets the ask, stored without its
    // sign: -1.5 changes the ask from 2 to 1.5 and leaves the bid at 1.
    const Case cases[] = {
        {"[100,0,1]", {}, {}},
        {"[100,2,-1.5]", {{k100, 1.0}}, {{k100, 1.5}}},
        {"[100,2,1.5]", {{k100, 1.5}}, {{k100, 2.0}}},
        {"[100,2,0]", {{k100, 1.0}}, {{k100, 0.0}}},
        {R"(["101","1","2"])", {{k100, 1.0}, {101 * k1, 2.0}}, {{k100, 2.0}}},
        {"[100,2,-1.5,9]", {{k100, 1.0}}, {{k100, 1.5}}},
        // Missing parts read as 0, so a lone price is a count of 0 and removes it.
        {"[100]", {}, {}},
        {R"("x")", {{k100, 1.0}}, {{k100, 2.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        BookState book;
        book.bids.set(k100, 1.0);
        book.asks.set(k100, 2.0);
        apply_bitfinex_level(book, json(c.entry));
        EXPECT_EQ(levels_of(book.bids), c.bids_after);
        EXPECT_EQ(levels_of(book.asks), c.asks_after);
    }
}

// Lists the minute starts in order, which shows both where a trade was filed and what pruning
// left.
std::vector<std::int64_t> minutes_of(const BookState& book) {
    std::vector<std::int64_t> out;
    for (const auto& m : book.clusters) out.push_back(m.minute_ms);
    return out;
}

TEST(RecordTrade, FillsRingLastTradeAndCluster) {
    BookState book;
    // These times are below 60,000, so the trades share minute 0. At 100.5 the buys of 2 and 1 add
    // up to 3 beside a sell of 0.5, while 101 gets a cell of its own.
    record_trade(book, 1'000, 100.5, 2.0, true);
    record_trade(book, 2'000, 100.5, 0.5, false);
    record_trade(book, 3'000, 100.5, 1.0, true);
    record_trade(book, 4'000, 101.0, 0.25, false);

    ASSERT_EQ(book.trades.size(), 4u);
    const TradePrint& t = book.trades[1];
    EXPECT_EQ(t.time_ms, 2'000);
    EXPECT_EQ(t.price, 100.5);
    EXPECT_EQ(t.size, 0.5);
    EXPECT_EQ(t.is_buy, 0);
    EXPECT_EQ(book.trades[0].is_buy, 1);
    EXPECT_EQ(book.last_trade, (std::pair{101.0, 0.25}));

    const auto m = book.clusters.find(0);
    ASSERT_TRUE(m.has_value());
    ASSERT_NE(m->find(price_key(100.5)), nullptr);
    EXPECT_EQ(m->find(price_key(100.5))->buy, 3.0);
    EXPECT_EQ(m->find(price_key(100.5))->sell, 0.5);
    EXPECT_EQ(m->find(price_key(101.0))->sell, 0.25);
    EXPECT_EQ(m->find(price_key(101.0))->buy, 0.0);
}

TEST(RecordTrade, RingKeepsTheLast8000) {
    BookState book;
    // The loop records 8001 trades, one more than the ring holds, so the one at time 0 drops out.
    // Prices run from 1 to 8001, which makes the last trade recognisable.
    for (std::int64_t i = 0; i <= 8000; ++i) record_trade(book, i, 1.0 + static_cast<double>(i), 1.0, true);
    ASSERT_EQ(book.trades.size(), 8000u);
    EXPECT_EQ(book.trades[0].time_ms, 1);
    EXPECT_EQ(book.trades.back().time_ms, 8000);
    EXPECT_EQ(book.last_trade, (std::pair{8001.0, 1.0}));
}

TEST(RecordTrade, MinuteIsTheFloorOfTheTime) {
    struct Case {
        std::int64_t time_ms;
        std::int64_t minute_ms;
    };
    // Rounding goes down, not toward zero: plain integer division would put -1 into minute 0, but
    // it belongs to -60,000. For the lowest time, a cutoff twelve hours earlier does not fit into
    // 64 bits, and the trade's minute must still be there afterwards.
    const Case cases[] = {
        {0, 0},
        {59'999, 0},
        {60'000, 60'000},
        {-1, -60'000},
        {-60'000, -60'000},
        {-60'001, -120'000},
        {1'700'000'012'345, 1'699'999'980'000},
        {std::numeric_limits<std::int64_t>::max(), 9'223'372'036'854'720'000},
        // No multiple of a minute lies below the lowest time's floor; the lowest one in range is used.
        {std::numeric_limits<std::int64_t>::min(), -9'223'372'036'854'720'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time_ms);
        BookState book;
        record_trade(book, c.time_ms, 1.0, 1.0, false);
        EXPECT_EQ(minutes_of(book), std::vector<std::int64_t>{c.minute_ms});
    }
}

TEST(RecordTrade, PrunesMinutesOlderThanTwelveHoursBeforeTheTrade) {
    struct Case {
        std::int64_t second_time;
        std::vector<std::int64_t> minutes;
    };
    // Twelve hours are 43,200,000 ms. A trade at exactly that time has cutoff 0 and minute 0
    // stays; 1 ms later the cutoff is 1 and it goes, though the trade falls into the same minute
    // as before.
    const Case cases[] = {
        {43'200'000, {0, 43'200'000}},
        {43'200'001, {43'200'000}},
        {43'259'999, {43'200'000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second_time);
        BookState book;
        record_trade(book, 0, 1.0, 1.0, true);
        record_trade(book, c.second_time, 1.0, 1.0, true);
        EXPECT_EQ(minutes_of(book), c.minutes);
        // The ring is not pruned by time.
        EXPECT_EQ(book.trades.size(), 2u);
    }
}

TEST(RecordTrade, LateOldTradeKeepsItsOwnMinute) {
    BookState book;
    record_trade(book, 100'000'000, 1.0, 1.0, true);
    // The cutoff follows the trade's own time, so an old print is kept until a newer trade arrives.
    record_trade(book, 0, 2.0, 1.0, false);
    EXPECT_EQ(minutes_of(book), (std::vector<std::int64_t>{0, 99'960'000}));
    // The last trade follows the order of arrival, not the time, so the old print replaces the
    // newer one.
    EXPECT_EQ(book.last_trade, (std::pair{2.0, 1.0}));
    // The cutoff is now 56,800,001, so minute 0 goes. Minute 99,960,000, which also takes this
    // trade, stays.
    record_trade(book, 100'000'001, 1.0, 1.0, true);
    EXPECT_EQ(minutes_of(book), (std::vector<std::int64_t>{99'960'000}));
}

TEST(RecordTrade, IgnoresTradesWithoutAPositiveFinitePriceAndSize) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double price;
        double size;
    };
    // Each row breaks at least one condition: both values finite, both above zero. NaN compares
    // false with any number, so a check for price <= 0 alone would let it through.
    const Case cases[] = {
        {0.0, 1.0},  {-1.0, 1.0}, {nan, 1.0}, {inf, 1.0},   {1.0, 0.0},
        {1.0, -1.0}, {1.0, nan},  {1.0, inf}, {-inf, -inf}, {0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " x " << c.size);
        BookState book;
        record_trade(book, 1'000, c.price, c.size, true);
        // A rejected trade must leave no trace in the ring, the last trade or the clusters, so the
        // three are checked separately.
        EXPECT_TRUE(book.trades.empty());
        EXPECT_FALSE(book.last_trade.has_value());
        EXPECT_TRUE(book.clusters.empty());
    }
}

}  // namespace
}  // namespace dudovevo
