#pragma once

#include <gtest/gtest.h>

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.hpp"
#include "core/venue_id.hpp"
#include "market/book_state.hpp"
#include "market/book_updates.hpp"
#include "venues/dispatch/market_message.hpp"
#include "venues/venue_print.hpp"

// Shared by the venue arm tests: the book read back as plain values, and a parse with the clock read
// around it so that latencies and receive times can be bounded without a fake clock.
namespace dudovevo::testing {

using Levels = std::vector<std::pair<std::int64_t, double>>;

inline Levels levels_of(const BookSide& side) {
    Levels out;
    for (const auto& l : side) out.emplace_back(l.key, l.size);
    return out;
}

struct Trade {
    std::int64_t time_ms = 0;
    double price = 0.0;
    double size = 0.0;
    bool is_buy = false;
    bool operator==(const Trade&) const = default;
};

inline void PrintTo(const Trade& t, std::ostream* os) {
    *os << "{" << t.time_ms << ", " << t.price << ", " << t.size << ", " << (t.is_buy ? "buy" : "sell")
        << "}";
}

inline std::vector<Trade> trades_of(const BookState& book) {
    std::vector<Trade> out;
    for (std::size_t i = 0; i < book.trades.size(); ++i) {
        const auto& t = book.trades[i];
        out.push_back({t.time_ms, t.price, t.size, t.is_buy != 0});
    }
    return out;
}

struct Parsed {
    std::optional<std::string> reply;
    std::int64_t before = 0;
    std::int64_t after = 0;
};

inline Parsed parse_timed(VenueId venue, const boost::json::value& message, BookState& book) {
    Parsed p;
    p.before = now_ms();
    p.reply = parse_market_message(venue, message, book);
    p.after = now_ms();
    return p;
}

// The latency a trade stamped `time_ms` must have left, given the clock readings around the parse.
inline void expect_latency(const BookState& book, const Parsed& p, std::int64_t time_ms) {
    ASSERT_TRUE(book.latency_ms.has_value());
    EXPECT_GE(*book.latency_ms, p.before - time_ms);
    EXPECT_LE(*book.latency_ms, p.after - time_ms);
}

// For venues stamped with the receive time: every trade's time lies within the parse, and the
// latency is left as it was.
inline void expect_receive_times(const BookState& book, const Parsed& p) {
    for (const auto& t : trades_of(book)) {
        EXPECT_GE(t.time_ms, p.before);
        EXPECT_LE(t.time_ms, p.after);
    }
}

// A book with something in every field, to show that a message left it alone.
inline BookState seeded_book() {
    BookState book;
    book.bids.set(9'900'000'000, 1.5);
    book.asks.set(10'100'000'000, 2.5);
    record_trade(book, 1'700'000'000'000, 100.0, 0.25, true);
    book.mark_price = 100.5;
    book.latency_ms = 42;
    book.last_trade_seq = 7;
    book.live = true;
    return book;
}

inline void expect_same_book(const BookState& a, const BookState& b) {
    EXPECT_EQ(levels_of(a.bids), levels_of(b.bids));
    EXPECT_EQ(levels_of(a.asks), levels_of(b.asks));
    EXPECT_EQ(trades_of(a), trades_of(b));
    EXPECT_EQ(a.last_trade, b.last_trade);
    ASSERT_EQ(a.clusters.size(), b.clusters.size());
    for (auto ia = a.clusters.begin(), ib = b.clusters.begin(); ia != a.clusters.end(); ++ia, ++ib) {
        EXPECT_EQ(ia->minute_ms, ib->minute_ms);
        ASSERT_EQ(ia->cells.size(), ib->cells.size());
        for (std::size_t i = 0; i < ia->cells.size(); ++i) {
            EXPECT_EQ(ia->cells[i].key, ib->cells[i].key);
            EXPECT_EQ(ia->cells[i].cell.buy, ib->cells[i].cell.buy);
            EXPECT_EQ(ia->cells[i].cell.sell, ib->cells[i].cell.sell);
        }
    }
    EXPECT_EQ(a.mark_price, b.mark_price);
    EXPECT_EQ(a.latency_ms, b.latency_ms);
    EXPECT_EQ(a.last_trade_seq, b.last_trade_seq);
    EXPECT_EQ(a.live, b.live);
}

}  // namespace dudovevo::testing
