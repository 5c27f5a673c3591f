/*
 * Provides the shared building blocks for reading balance and fill rows by member name. A caller
 * describes a venue's row in a shape, and the row readers turn each element into one result,
 * leaving none out. The helpers for array elements, sorted members and time order serve replies
 * that need more than a shape.
 */
#include "venues/spot_row_shapes.hpp"

#include <algorithm>
#include <compare>
#include <string>
#include <utility>

#include "core/json.hpp"
#include "venues/instrument_reading.hpp"

namespace dudovevo {

namespace json = boost::json;

namespace {

double sum(const json::value& row, std::initializer_list<std::string_view> keys) {
    double out = 0.0;
    bool first = true;
    for (auto key : keys) {
        // The first number is assigned, not added to 0.0, so a one-member list gives it exactly as
        // read, even -0.0. An empty list gives 0.0.
        out = first ? row_number(row, key) : out + row_number(row, key);
        first = false;
    }
    return out;
}

}  // namespace

double row_number(const json::value& row, std::string_view key) { return json_number(json_member(row, key)); }

bool is_json_text(const json::value* v, std::string_view text) {
    return v != nullptr && v->is_string() && v->get_string() == text;
}

bool is_json_true(const json::value* v) { return v != nullptr && v->is_bool() && v->get_bool(); }

std::vector<SpotBalanceRow> read_balance_rows(JsonRows rows, const BalanceShape& shape) {
    std::vector<SpotBalanceRow> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) {
        std::string coin = json_text(json_member(row, shape.coin));
        double free = sum(row, shape.free_plus);
        // With free_plus members of 10 and 2 and a free_minus of 3, free is 9. Nothing clamps the
        // result, so it can go below zero.
        if (!shape.free_minus.empty()) free = free - row_number(row, shape.free_minus);
        out.push_back({shape.upper ? upper_case(coin) : std::move(coin), sum(row, shape.total), free});
    }
    return out;
}

SpotFill read_fill(const json::value& row, const FillShape& shape) {
    const auto* side = json_member(row, shape.side);
    const bool buy = shape.buy_text.empty() ? is_json_true(side) : is_json_text(side, shape.buy_text);
    return {row_number(row, shape.price), row_number(row, shape.qty), buy, row_number(row, shape.time)};
}

std::vector<SpotFill> read_fill_rows(JsonRows rows, const FillShape& shape) {
    std::vector<SpotFill> out;
    if (rows == nullptr) return out;
    for (const auto& row : *rows) out.push_back(read_fill(row, shape));
    return out;
}

const json::value* row_element(const json::value& row, std::size_t index) {
    const auto* array = row.if_array();
    return array == nullptr || index >= array->size() ? nullptr : &(*array)[index];
}

// The pointers refer into `members`, which must outlive them unchanged. Names compare as text, so
// "10" comes before "9".
std::vector<const json::key_value_pair*> sorted_members(const json::object& members) {
    std::vector<const json::key_value_pair*> sorted;
    for (const auto& pair : members) sorted.push_back(&pair);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto* a, const auto* b) { return a->key() < b->key(); });
    return sorted;
}

bool newer_by(const json::value& a, const json::value& b, std::string_view key) {
    // b is compared with a, not a with b: times 200 and 100 give true. Equal times give false both
    // ways, so a stable sort leaves those rows in reply order.
    return std::strong_order(row_number(b, key), row_number(a, key)) == std::strong_ordering::less;
}

}  // namespace dudovevo
