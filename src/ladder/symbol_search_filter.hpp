#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "venues/instrument_catalog.hpp"

namespace dudovevo {

// The rows of `venue_id` whose symbol or base coin, lower-cased, contains `lowered_query`, in catalogue
// order; every row of the venue for an empty query. The pointers point into `rows`.
std::vector<const InstrumentInfo*> symbol_search_filter(const InstrumentCatalog::List& rows,
                                                        std::string_view venue_id,
                                                        std::string_view lowered_query);

// The text as the filter wants its query: blanks around it removed, ASCII letters lower-cased.
std::string search_query_of(std::string_view typed);

}  // namespace dudovevo
