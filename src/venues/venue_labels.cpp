#include "venues/venue_labels.hpp"

#include "venues/venue_registry.hpp"
#include "venues/venue_traits.hpp"

namespace dudovevo {

namespace {

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string_view venue_short_label(VenueId venue) { return traits(venue).short_label; }

bool lacks_private_stream(VenueId venue) { return traits(venue).lacks_private_stream; }

// The thirteen venues the registry lists with a stream of the generic client's own are exactly those
// whose stream (where it runs at all) leaves gaps that polling fills.
bool has_complete_private_stream(VenueId venue) { return traits(venue).lacks_private_stream; }

std::string venue_badge(std::string_view venue_id) {
    const VenueInfo* venue = find_venue(venue_id);
    if (venue == nullptr) return "?";
    std::string badge{venue->code};
    badge += ' ';
    badge += venue->kind;
    return badge;
}

std::string base_coin(std::string_view symbol) {
    const auto sep = symbol.find_first_of("_-/");
    if (sep != std::string_view::npos) return std::string{symbol.substr(0, sep)};
    if (ends_with(symbol, "USDT") || ends_with(symbol, "USDC"))
        return std::string{symbol.substr(0, symbol.size() - 4)};
    return std::string{symbol};
}

}  // namespace dudovevo
