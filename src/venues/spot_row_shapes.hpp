#pragma once

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "market/spot_rows.hpp"

namespace dudovevo {

// The spot balance and fill readers of the families walk the rows their caller picked out of a reply,
// in order, and never fail; a missing list gives no rows.
using JsonRows = const boost::json::array*;
using JsonMembers = const boost::json::object*;

// A balance row: total and free as sums of named members, each list may be one member long.
struct BalanceShape {
    std::string_view coin;
    bool upper = false;
    std::initializer_list<std::string_view> total;
    std::initializer_list<std::string_view> free_plus;
    std::string_view free_minus = {};
};

std::vector<SpotBalanceRow> read_balance_rows(JsonRows rows, const BalanceShape& shape);

// A fill row: the buy side is a text, or JSON true when `buy_text` is empty.
struct FillShape {
    std::string_view price;
    std::string_view qty;
    std::string_view side;
    std::string_view buy_text;
    std::string_view time;
};

SpotFill read_fill(const boost::json::value& row, const FillShape& shape);
std::vector<SpotFill> read_fill_rows(JsonRows rows, const FillShape& shape);

// The number of a member, read the usual way.
double row_number(const boost::json::value& row, std::string_view key);
bool is_json_text(const boost::json::value* v, std::string_view text);
bool is_json_true(const boost::json::value* v);

// The element at `index` of an array row, else nullptr.
const boost::json::value* row_element(const boost::json::value& row, std::size_t index);

// The members of an object sorted by name, byte by byte, whatever order the reply had.
std::vector<const boost::json::key_value_pair*> sorted_members(const boost::json::object& members);

// Newest first for a stable sort of raw rows by the time member `key`; a row without one counts as 0.
bool newer_by(const boost::json::value& a, const boost::json::value& b, std::string_view key);

}  // namespace dudovevo
