#pragma once

#include <span>
#include <string_view>

namespace dudovevo {

// One market of an exchange in the add-connection picker.
struct ExchangeMarket {
    std::string_view label;
    std::string_view venue_id;  // empty: not yet available
};

struct ExchangeGroup {
    std::string_view name;
    std::string_view code;
    std::span<const ExchangeMarket> markets;
};

// The 31 exchanges of the add-connection picker, in display order. Every non-empty venue id is a
// registry id; some exchanges are listed before any of their markets is available.
std::span<const ExchangeGroup> exchange_groups();

}  // namespace dudovevo
