/*
 * Linear searches for the one USDT row in a balance list, either by a member of an object or by
 * the first two cells of an array row. Each result points into the caller's list, so it is usable
 * only while that array lives unchanged.
 */
#include "venues/usdt_finders.hpp"

#include <string_view>

namespace dudovevo {

namespace json = boost::json;

namespace {

bool is_text(const json::value& v, std::string_view text) { return v.is_string() && v.as_string() == text; }

const json::value* first_with(const json::array* list, std::string_view key) {
    if (list == nullptr) return nullptr;
    for (const json::value& entry : *list) {
        if (!entry.is_object()) continue;
        const json::value* member = entry.as_object().if_contains(key);
        // A member that is missing or not a string only rules out this entry, and the search goes
        // on.
        if (member != nullptr && is_text(*member, "USDT")) return &entry;
    }
    return nullptr;
}

}  // namespace

const json::value* find_usdt_by_currency(const json::array* list) { return first_with(list, "currency"); }

const json::value* find_usdt_by_asset(const json::array* list) { return first_with(list, "asset"); }

const json::value* find_usdt_by_ccy(const json::array* list) { return first_with(list, "ccy"); }

const json::value* find_margin_ustf0(const json::array* list) {
    if (list == nullptr) return nullptr;
    for (const json::value& entry : *list) {
        // The size test must come before row[0] and row[1] are read; shorter rows are passed over.
        if (!entry.is_array() || entry.as_array().size() < 2) continue;
        const json::array& row = entry.as_array();
        if (is_text(row[0], "margin") && is_text(row[1], "USTF0")) return &entry;
    }
    return nullptr;
}

}  // namespace dudovevo
