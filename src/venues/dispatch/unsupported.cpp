/*
 * Builds the shared error text for an unsupported operation from the caller's wording and the
 * venue's short label.
 */
#include "venues/dispatch/unsupported.hpp"

#include <string>

#include "venues/venue_labels.hpp"

namespace dudovevo {

Error unsupported(std::string_view operation, VenueId venue) {
    return Error{std::string(operation) + " через " + std::string(venue_short_label(venue)) +
                 " ещё не подключено"};
}

}  // namespace dudovevo
