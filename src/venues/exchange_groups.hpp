#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/venue_id.hpp"

namespace dudovevo {

// One market of an exchange in the add-connection picker.
struct ExchangeMarket {
    std::string_view label;
    std::optional<VenueId> venue;  // none: not yet available
};

struct ExchangeGroup {
    std::string_view name;
    std::string_view code;
    std::span<const ExchangeMarket> markets;
};

// The 31 exchanges of the add-connection picker, in display order; some exchanges are listed before
// any of their markets is available.
std::span<const ExchangeGroup> exchange_groups();

}  // namespace dudovevo
