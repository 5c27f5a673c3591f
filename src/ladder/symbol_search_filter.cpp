/*
 * Narrows an instrument list to one venue's rows that match what was typed. The typed text has to
 * go through search_query_of first, because the matcher lowers only the catalogue side and
 * compares the query's bytes as they are, so an upper-case letter left in the query would match
 * nothing. The result holds pointers into the caller's list and copies no row, so it must not
 * outlive that list.
 */
#include "ladder/symbol_search_filter.hpp"

namespace dudovevo {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Symbols are ASCII, so lower-casing them byte by byte is enough and leaves other text intact.
bool contains_lowered(std::string_view text, std::string_view lowered_query) {
    if (lowered_query.size() > text.size()) return false;
    // An empty query passes at start 0, even against an empty text, which is what keeps every row
    // of the venue.
    for (std::size_t start = 0; start + lowered_query.size() <= text.size(); ++start) {
        std::size_t i = 0;
        while (i < lowered_query.size() && ascii_lower(text[start + i]) == lowered_query[i]) ++i;
        if (i == lowered_query.size()) return true;
    }
    return false;
}

}  // namespace

std::vector<const InstrumentInfo*> symbol_search_filter(const InstrumentCatalog::List& rows,
                                                        std::string_view venue_id,
                                                        std::string_view lowered_query) {
    std::vector<const InstrumentInfo*> out;
    for (const InstrumentInfo& row : rows) {
        if (row.venue_id != venue_id) continue;
        if (contains_lowered(row.symbol, lowered_query) || contains_lowered(row.base, lowered_query)) {
            out.push_back(&row);
        }
    }
    return out;
}

std::string search_query_of(std::string_view typed) {
    while (!typed.empty() && is_blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && is_blank(typed.back())) typed.remove_suffix(1);
    std::string out(typed);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

}  // namespace dudovevo
