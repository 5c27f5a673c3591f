#pragma once

#include <string>
#include <string_view>

#include "venues/venue_session.hpp"

namespace dudovevo {

// The symbol's contract size and quantity decimals; 1.0 and 8 decimals before the list is loaded or
// for a symbol it lacks.
ContractSpec lookup_contract_spec(const VenueSession& client, std::string_view symbol);

// A coin amount as the venue's contract quantity: amount / contract size, correctly rounded to exactly
// the symbol's decimals, trailing zeros kept, never an exponent.
std::string contracts_text(const VenueSession& client, std::string_view symbol, double amount);

// "LONG" or "SHORT" for an order on a venue that keeps long and short apart: an order first reduces
// an open opposite position and otherwise opens on its own side.
std::string_view position_side_of(const VenueSession& client, std::string_view symbol, bool is_buy);

// What a close answers when the cached entry it needs for the symbol is not there yet.
std::string position_not_loaded_error();

}  // namespace dudovevo
