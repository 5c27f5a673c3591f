/*
 * Keeps the instruments of all venues in one shared list that readers use without holding the
 * lock. A venue's load replaces its rows by building a new list and swapping the pointer, and both
 * lookups walk a snapshot in list order.
 */
#include "venues/instrument_catalog.hpp"

#include <charconv>
#include <cmath>
#include <utility>

namespace dudovevo {

namespace {

bool is_positive_number(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "0.01x" fails. from_chars also accepts "inf" and "nan",
    // hence the finite test.
    return ec == std::errc{} && ptr == end && std::isfinite(value) && value > 0.0;
}

}  // namespace

bool has_usable_steps(const InstrumentInfo& row) {
    if (row.price_steps.empty() || !is_positive_number(row.qty_step)) return false;
    for (const std::string& step : row.price_steps) {
        if (!is_positive_number(step)) return false;
    }
    return true;
}

std::shared_ptr<const InstrumentCatalog::List> InstrumentCatalog::snapshot() const {
    std::lock_guard lock(mutex_);
    return rows_;
}

void InstrumentCatalog::replace_venue_rows(std::string_view venue_id, std::vector<InstrumentInfo> rows) {
    // The lock covers the copy as well as the swap; otherwise two venues loading at once could
    // each start from the same list and one would lose its rows.
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<List>();
    next->reserve(rows_->size() + rows.size());
    for (const InstrumentInfo& row : *rows_) {
        if (row.venue_id != venue_id) next->push_back(row);
    }
    for (InstrumentInfo& row : rows) {
        if (has_usable_steps(row)) next->push_back(std::move(row));
    }
    rows_ = std::move(next);
}

std::optional<InstrumentInfo> InstrumentCatalog::find(std::string_view symbol) const {
    // The local pointer keeps the list alive during the walk, and the match is returned as a copy.
    const auto rows = snapshot();
    for (const InstrumentInfo& row : *rows) {
        if (row.symbol == symbol) return row;
    }
    return std::nullopt;
}

std::optional<InstrumentInfo> InstrumentCatalog::find(std::string_view venue_id,
                                                      std::string_view symbol) const {
    const auto rows = snapshot();
    for (const InstrumentInfo& row : *rows) {
        if (row.venue_id == venue_id && row.symbol == symbol) return row;
    }
    return std::nullopt;
}

}  // namespace dudovevo
