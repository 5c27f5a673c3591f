#pragma once

#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <vector>

#include "market/book_state.hpp"
#include "market/stream_value.hpp"

namespace dudovevo {

// Callers hold the book's mutex for each call; entries that cannot be read are skipped, nothing fails.

// Pairs of numeric texts (price, size), as Binance and Bybit send them; numbers are not accepted.
std::vector<BookLevel> read_level_pairs(const boost::json::value& v);

// Ascending by key, a price listed twice keeping the size it was given last: how a snapshot's list
// or a diff's changes become one level per key.
std::vector<BookLevel> sorted_last_wins(std::vector<BookLevel> levels);
// The same in the list itself, without allocating for a short list.
void sort_last_wins(std::vector<BookLevel>& levels);

// One level in any form the generic venues send: [price, size, ...] or an object with a price member
// ("p", "px", "price") and a size member ("s", "sz", "size", "v", "q", "qty", "quantity", "amount").
std::optional<BookLevel> parse_level(const boost::json::value& entry);
std::optional<BookLevel> parse_level(const StreamValue& entry);
std::vector<BookLevel> read_level_list(const boost::json::value& v);
std::vector<BookLevel> read_level_list(const StreamValue& v);
// The level of a price and a size read as json_number reads them; none without a positive price.
std::optional<BookLevel> level_of(double price, double size);

// Snapshot replaces both sides; an update sets or removes (size 0) level by level.
void apply_book_levels(BookState& book, const boost::json::value& bids, const boost::json::value& asks,
                       bool snapshot);
void apply_book_levels(BookState& book, const StreamValue& bids, const StreamValue& asks, bool snapshot);
// The same for levels already read, in list order; `levels` is working space, left holding anything.
void replace_book_side(BookSide& side, std::vector<BookLevel>& levels);
void update_book_side(BookSide& side, std::vector<BookLevel>& levels);

// A Bitfinex entry [price, count, amount]: count 0 removes, amount > 0 is a bid, else an ask.
void apply_bitfinex_level(BookState& book, const boost::json::value& entry);
void apply_bitfinex_level(BookState& book, const StreamValue& entry);

void record_trade(BookState& book, std::int64_t time_ms, double price, double size, bool is_buy);

}  // namespace dudovevo
